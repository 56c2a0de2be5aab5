#pragma once

#include <array>
#include <cstdint>

#include "bandcolor.h"

// Counts the points of a map by colour: the ten bands, then white (outside 0 to 10 N).
class BandTally {
public:
    static constexpr std::size_t kOutside = kBandColors.size();

    void Add(ColorValue color);
    // Band 0 to 9, or kOutside.
    std::int64_t Count(std::size_t band) const { return counts_[band]; }

private:
    std::array<std::int64_t, kBandColors.size() + 1> counts_{};
};
