#include "maprecorder.h"

#include <string>

#include "exceptions.h"
#include "pointfault.h"

void MapRecorder::Visit(std::int32_t x, std::int32_t y, double potential) {
    progress_.Step();
    const ColorValue color = BandColor(potential, bandWidth_);
    tally_.Add(color);
    if (csv_) csv_->Row(x, y, potential, color);
    if (image_) image_->SetPixel(x, y, color);
    if (alongside_) alongside_->Visit(x, y, potential);
}

namespace {

// Passes every point on and counts it.
class CountingSink : public PotentialSink {
public:
    explicit CountingSink(PotentialSink& sink) : sink_(sink) {}
    void Visit(std::int32_t x, std::int32_t y, double potential) override {
        sink_.Visit(x, y, potential);
        ++visited_;
    }
    std::int64_t Visited() const { return visited_; }

private:
    PotentialSink& sink_;
    std::int64_t visited_ = 0;
};

}  // namespace

void SweepNamingFaults(const TTankInput& input, PotentialSink& sink, SweepEngine engine,
                       int terms) {
    CountingSink counted(sink);
    try {
        SweepPotentials(input, counted, engine, terms);
    } catch (const EMathError& fault) {
        const Grid grid = GridOf(input);
        throw PointFault(fault, std::to_string(grid.XAfter(counted.Visited())),
                         std::to_string(grid.YAfter(counted.Visited())));
    }
}
