#pragma once

#include <cstdint>

#include "tankinput.h"

// (Length + 1) columns of (Height + 1) points; no point at all when a side is negative.
struct Grid {
    std::int64_t columns;
    std::int64_t rows;
    std::int64_t Points() const { return columns * rows; }
    bool Empty() const { return Points() == 0; }

    // The point a sweep visits after `visited` others, in its column-by-column order:
    // where a fault arises, given how many points the sweep handed on before it.
    std::int64_t XAfter(std::int64_t visited) const { return visited / rows; }
    std::int64_t YAfter(std::int64_t visited) const { return visited % rows; }
};

Grid GridOf(const TTankInput& input);

struct GridPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};
