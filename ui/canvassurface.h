#pragma once

#include <cstdint>

#include "mapsweep.h"
#include "tcanvas.h"

// The map's pixels written onto a paint box's canvas.
class CanvasSurface : public PixelSurface {
public:
    explicit CanvasSurface(TCanvas& canvas) : canvas_(canvas) {}

    void SetPixel(std::int32_t x, std::int32_t y, ColorValue color) override {
        canvas_.SetPixel(x, y, color);
    }

private:
    TCanvas& canvas_;
};
