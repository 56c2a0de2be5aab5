#pragma once

#include <cstdint>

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
