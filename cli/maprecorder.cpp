#include "maprecorder.h"

#include <algorithm>
#include <string>

#include "exceptions.h"
#include "pointfault.h"

Grid GridOf(const TTankInput& input) {
    return {std::max<std::int64_t>(std::int64_t{input.Length} + 1, 0),
            std::max<std::int64_t>(std::int64_t{input.Height} + 1, 0)};
}

void MapRecorder::Visit(std::int32_t x, std::int32_t y, double potential) {
    ++visited_;
    progress_.Step();
    const ColorValue color = BandColor(potential, bandWidth_);
    tally_.Add(color);
    if (csv_) csv_->Row(x, y, potential, color);
    if (image_) image_->SetPixel(x, y, color);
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

// A fault arises at the first point not yet visited, which the count of visited points
// locates in the column-by-column order.
void SweepNamingFaults(const TTankInput& input, PotentialSink& sink, SweepEngine engine,
                       int terms) {
    CountingSink counted(sink);
    try {
        SweepPotentials(input, counted, engine, terms);
    } catch (const EMathError& fault) {
        const std::int64_t rows = GridOf(input).rows;
        throw PointFault(fault, std::to_string(counted.Visited() / rows),
                         std::to_string(counted.Visited() % rows));
    }
}

void SweepMap(const MapOptions& options, MapRecorder& recorder) {
    SweepNamingFaults(options.input, recorder, options.engine, options.terms);
}
