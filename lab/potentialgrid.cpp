#include "potentialgrid.h"

PotentialGrid::PotentialGrid(const TTankInput& input) : PotentialGrid(GridOf(input)) {}

PotentialGrid::PotentialGrid(const Field& field) : PotentialGrid(field.PointGrid()) {}

PotentialGrid::PotentialGrid(const Grid& grid)
    : length_(static_cast<std::int32_t>(grid.columns - 1)),
      height_(static_cast<std::int32_t>(grid.rows - 1)),
      rows_(static_cast<std::size_t>(grid.rows)),
      values_(static_cast<std::size_t>(grid.Points())) {}

void PotentialGrid::Visit(std::int32_t x, std::int32_t y, double potential) {
    values_[static_cast<std::size_t>(x) * rows_ + static_cast<std::size_t>(y)] = potential;
}
