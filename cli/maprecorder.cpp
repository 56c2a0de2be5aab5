/*
 * Fans each swept point out to the tally and the optional outputs, and turns arithmetic faults of
 * a sweep into PointFaults.
 */
#include "maprecorder.h"

#include "floatfaults.h"
#include "pointfault.h"

void MapRecorder::Visit(std::int32_t x, std::int32_t y, double potential) {
    progress_.Step();
    const ColorValue color = MapColor(potential, bandWidth_);
    tally_.Add(color);
    if (csv_) csv_->Row(x, y, potential, color);
    if (image_) image_->SetPixel(x, y, color);
    if (alongside_) alongside_->Visit(x, y, potential);
}

void SweepNamingFaults(const Field& field, PotentialSink& sink, int threads) {
    CountingSink counted(sink);
    // The four-argument call picks another overload, so this does not recurse.
    SweepNamingFaults(
        field, counted,
        [](const EMathError& fault, GridPoint point) { throw PointFault(fault, point); },
        SweepThreads{threads, InitFloatingPointUnit});
}
