#include "drawmap.h"

#include "mapsweep.h"

namespace {

class MapPainter : public PotentialSink {
public:
    MapPainter(double bandWidth, PixelSurface& surface, ProgressIndicator& progress)
        : bandWidth_(bandWidth), surface_(surface), progress_(progress) {}

    void Visit(std::int32_t x, std::int32_t y, double potential) override {
        progress_.StepIt();
        surface_.SetPixel(x, y, BandColor(potential, bandWidth_));
    }

private:
    double bandWidth_;
    PixelSurface& surface_;
    ProgressIndicator& progress_;
};

}  // namespace

void DrawMap(const TTankInput& input, PixelSurface& surface, ProgressIndicator& progress,
             SweepEngine engine) {
    MapPainter painter(BandWidth(input.VMax), surface, progress);
    SweepPotentials(input, painter, engine);
}
