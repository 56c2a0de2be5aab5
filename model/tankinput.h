#pragma once

#include <cstdint>

#include "grid.h"

// The seven inputs of one map. Lengths are in pixels of the drawing area.
struct TTankInput {
    std::int32_t Length = 0;  // x extent, "Comprimento"
    std::int32_t Height = 0;  // y extent, "Altura"
    double V1 = 0;            // top plate, y = 0
    double V2 = 0;            // right plate, x = Length
    double V3 = 0;            // bottom plate, y = Height
    double V4 = 0;            // left plate, x = 0
    double VMax = 0;          // top of the colour scale
};

// The colour scale's top in the window's default texts, and of a map with no voltage above 0.
inline constexpr double kDefaultVMax = 100;

// The window's default texts: 150 × 150, V1 = 100, V2 = V3 = 0, V4 = 100, VMax = 100.
inline constexpr TTankInput kDefaultTank{150, 150, 100, 0, 0, 100, kDefaultVMax};

inline Grid GridOf(const TTankInput& input) { return GridOf(input.Length, input.Height); }

// Whether a point, in tank pixels, lies in the tank or on its plates. A double converts
// to long double exactly, so the one test serves both.
inline bool InsideTank(const TTankInput& input, long double x, long double y) {
    return x >= 0 && x <= input.Length && y >= 0 && y <= input.Height;
}
