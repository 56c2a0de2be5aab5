#pragma once

#include <cstdint>
#include <vector>

#include "field.h"
#include "potentialsink.h"
#include "tankinput.h"

// The map's potential at every grid point, rounded to double as the sweep hands it over.
// Fill it with the field's Sweep; a fault ends the sweep with the points before it held.
class PotentialGrid : public PotentialSink {
public:
    explicit PotentialGrid(const TTankInput& input);
    explicit PotentialGrid(const Field& field);

    void Visit(std::int32_t x, std::int32_t y, double potential) override;

    std::int32_t Length() const { return length_; }
    std::int32_t Height() const { return height_; }
    double At(std::int32_t x, std::int32_t y) const {
        return values_[static_cast<std::size_t>(x) * rows_ + static_cast<std::size_t>(y)];
    }

private:
    explicit PotentialGrid(const Grid& grid);

    std::int32_t length_;
    std::int32_t height_;
    std::size_t rows_;
    std::vector<double> values_;  // column by column, as the sweep goes
};
