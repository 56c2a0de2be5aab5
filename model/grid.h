#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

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

// The grid of a tank `length` x `height` pixels.
Grid GridOf(std::int32_t length, std::int32_t height);

struct GridPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// The columns first to end - 1 of a map: a share of its sweep, by default all of them.
struct ColumnRange {
    std::int64_t first = 0;
    std::int64_t end = std::numeric_limits<std::int64_t>::max();

    // The range's columns that the grid holds.
    ColumnRange Within(const Grid& grid) const {
        const std::int64_t last = std::min(end, grid.columns);
        return {std::min(std::max<std::int64_t>(first, 0), last), last};
    }
};
