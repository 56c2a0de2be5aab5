#pragma once

#include <cstdint>

#include "bandtally.h"
#include "csvwriter.h"
#include "mapoptions.h"
#include "progressline.h"
#include "rgbimage.h"

// Takes every point of one sweep to the outputs that want it, classifying it once, and
// counts it on the progress line.
class MapRecorder : public PotentialSink {
public:
    MapRecorder(double bandWidth, ProgressLine& progress, CsvWriter* csv = nullptr,
                RgbImage* image = nullptr)
        : bandWidth_(bandWidth), progress_(progress), csv_(csv), image_(image) {}

    void Visit(std::int32_t x, std::int32_t y, double potential) override;

    std::int64_t Visited() const { return visited_; }
    const BandTally& Tally() const { return tally_; }

private:
    double bandWidth_;
    ProgressLine& progress_;
    CsvWriter* csv_;
    RgbImage* image_;
    BandTally tally_;
    std::int64_t visited_ = 0;
};

// Sweeps the whole map into the sink. A floating-point fault is raised as a PointFault
// naming the grid point where it arose.
void SweepNamingFaults(const TTankInput& input, PotentialSink& sink, SweepEngine engine, int terms);

// Sweeps the whole map into the recorder. A floating-point fault is raised as a
// PointFault naming the grid point where it arose.
void SweepMap(const MapOptions& options, MapRecorder& recorder);
