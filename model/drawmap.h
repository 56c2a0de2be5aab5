#pragma once

#include <cstdint>

#include "bandcolor.h"
#include "sweepengine.h"
#include "tankinput.h"

// Where a map's pixels go. Writes outside the surface are clipped away by it.
class PixelSurface {
public:
    virtual ~PixelSurface() = default;
    virtual void SetPixel(std::int32_t x, std::int32_t y, ColorValue color) = 0;
};

// Counts the points of a map as they are done.
class ProgressIndicator {
public:
    virtual ~ProgressIndicator() = default;
    virtual void StepIt() = 0;
};

// Paints the map: for every grid point in sweep order, one progress step and then the
// pixel in its band colour (N = VMax / 10).
void DrawMap(const TTankInput& input, PixelSurface& surface, ProgressIndicator& progress,
             SweepEngine engine = SweepEngine::Fast);
