#pragma once

#include <cstdint>

#include "drawmap.h"
#include "tcanvas.h"

// The map's pixels written onto a paint box's canvas. Whatever was written is on the
// screen by the time the sweep is over, also when a fault ended it.
class CanvasSurface : public PixelSurface {
public:
    explicit CanvasSurface(TCanvas& canvas) : canvas_(canvas) {}
    ~CanvasSurface() override { canvas_.Flush(); }
    CanvasSurface(const CanvasSurface&) = delete;
    CanvasSurface& operator=(const CanvasSurface&) = delete;

    void SetPixel(std::int32_t x, std::int32_t y, ColorValue color) override {
        canvas_.SetPixel(x, y, color);
    }

private:
    TCanvas& canvas_;
};
