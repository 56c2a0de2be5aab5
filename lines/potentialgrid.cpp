/*
 * Stores one potential per grid node, column after column, both edges included.
 */
#include "potentialgrid.h"

#include <algorithm>

// Sizes below -1 count as -1, giving zero nodes; the 64-bit one keeps the sum from overflowing.
PotentialGrid::PotentialGrid(const TTankInput& input)
    : length_(std::max(input.Length, -1)),
      height_(std::max(input.Height, -1)),
      rows_(static_cast<std::size_t>(height_ + std::int64_t{1})),
      values_(static_cast<std::size_t>(length_ + std::int64_t{1}) * rows_) {}

void PotentialGrid::Visit(std::int32_t x, std::int32_t y, double potential) {
    // With Height 4, (2, 3) lands at 2 * 5 + 3 = 13.
    values_[static_cast<std::size_t>(x) * rows_ + static_cast<std::size_t>(y)] = potential;
}
