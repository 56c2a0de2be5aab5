#pragma once

#include <array>
#include <cstdint>

#include "bandcolor.h"

// Counts the points of a map by colour: the ten bands, white (outside 0 to 10 N), then the
// points without a potential.
class BandTally {
public:
    static constexpr std::size_t kOutside = kBandColors.size();
    static constexpr std::size_t kNoPotential = kOutside + 1;

    void Add(ColorValue color);
    // Band 0 to 9, kOutside or kNoPotential.
    std::int64_t Count(std::size_t band) const { return counts_[band]; }

private:
    std::array<std::int64_t, kNoPotential + 1> counts_{};
};
