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

// A fault arises at the first point not yet visited, which the count of visited points
// locates in the column-by-column order.
void SweepMap(const MapOptions& options, MapRecorder& recorder) {
    try {
        SweepPotentials(options.input, recorder, options.engine, options.terms);
    } catch (const EMathError& fault) {
        const std::int64_t rows = GridOf(options.input).rows;
        throw PointFault(fault, std::to_string(recorder.Visited() / rows),
                         std::to_string(recorder.Visited() % rows));
    }
}
