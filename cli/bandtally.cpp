/*
 * Tallies colours by band; one that matches no band lands in kOutside, find's end index.
 */
#include "bandtally.h"

#include <algorithm>

void BandTally::Add(ColorValue color) {
    if (color == kNoPotentialColor) {
        ++counts_[kNoPotential];
        return;
    }
    const auto band = std::find(kBandColors.begin(), kBandColors.end(), color);
    ++counts_[band - kBandColors.begin()];
}
