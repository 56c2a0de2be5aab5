#include "mapsweep.h"

#include <algorithm>
#include <thread>

#include "fastsweep.h"
#include "mathfaults.h"
#include "potential.h"

Grid GridOf(const TTankInput& input) {
    return {std::max<std::int64_t>(std::int64_t{input.Length} + 1, 0),
            std::max<std::int64_t>(std::int64_t{input.Height} + 1, 0)};
}

std::optional<SweepEngine> SweepEngineNamed(std::string_view name) {
    for (const auto& [engineName, engine] : kSweepEngineNames)
        if (engineName == name) return engine;
    return std::nullopt;
}

std::string MessageAtPoint(const std::string& message, const std::string& x, const std::string& y) {
    return message + " at (" + x + ", " + y + ")";
}

std::string MessageAtPoint(const std::string& message, GridPoint point) {
    return MessageAtPoint(message, std::to_string(point.x), std::to_string(point.y));
}

int MachineThreads() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

void SweepPotentials(const TTankInput& input, PotentialSink& sink, SweepEngine engine, int terms,
                     const SweepThreads& threads) {
    if (engine == SweepEngine::Fast && SeriesFactors::Supports(terms)) {
        FastSweep fast(input, terms);
        if (fast.Usable()) {
            fast.Run(sink, threads);
            return;
        }
    }
    const Grid grid = GridOf(input);
    for (std::int64_t x = 0; x < grid.columns; ++x) {
        for (std::int64_t y = 0; y < grid.rows; ++y) {
            const auto px = static_cast<std::int32_t>(x), py = static_cast<std::int32_t>(y);
            sink.Visit(px, py, CheckedToDouble(PotentialAt(input, px, py, terms)));
        }
    }
}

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
