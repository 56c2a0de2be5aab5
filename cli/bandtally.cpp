#include "bandtally.h"

#include <algorithm>
#include <numeric>

void BandTally::Add(ColorValue color) {
    const auto band = std::find(kBandColors.begin(), kBandColors.end(), color);
    ++counts_[band - kBandColors.begin()];
}

std::int64_t BandTally::Total() const {
    return std::accumulate(counts_.begin(), counts_.end(), std::int64_t{0});
}
