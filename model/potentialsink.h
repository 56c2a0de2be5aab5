#pragma once

#include <cstdint>

#include "grid.h"

// Receives every grid point of a sweep with its potential rounded to double.
class PotentialSink {
public:
    virtual ~PotentialSink() = default;
    virtual void Visit(std::int32_t x, std::int32_t y, double potential) = 0;
};

// Hands every point on to its target and counts it, so that a fault that ends the sweep
// can be placed on the grid. AfterPoint is a face's hook, run after each point (the Python
// module lets Python handle its signals there); it may throw to end the sweep.
class CountingSink : public PotentialSink {
public:
    explicit CountingSink(PotentialSink& target) : target_(target) {}

    void Visit(std::int32_t x, std::int32_t y, double potential) final {
        target_.Visit(x, y, potential);
        ++visited_;
        AfterPoint(visited_);
    }

    // The grid point that a sweep visits next, where a fault arises.
    GridPoint NextPoint(const Grid& grid) const {
        return {grid.XAfter(visited_), grid.YAfter(visited_)};
    }

protected:
    virtual void AfterPoint(std::int64_t /*visited*/) {}

private:
    PotentialSink& target_;
    std::int64_t visited_ = 0;
};
