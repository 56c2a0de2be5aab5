#pragma once

#include <cstdint>

#include "bandtally.h"
#include "csvwriter.h"
#include "field.h"
#include "mapoptions.h"
#include "progressline.h"
#include "rgbimage.h"

// Takes every point of one sweep to the outputs that want it, classifying it once, and
// counts it on the progress line. `alongside` takes every point as it comes, so that the
// lines are traced on the same sweep as the map files.
class MapRecorder : public PotentialSink {
public:
    MapRecorder(double bandWidth, ProgressLine& progress, CsvWriter* csv = nullptr,
                RgbImage* image = nullptr, PotentialSink* alongside = nullptr)
        : bandWidth_(bandWidth),
          progress_(progress),
          csv_(csv),
          image_(image),
          alongside_(alongside) {}

    void Visit(std::int32_t x, std::int32_t y, double potential) override;

    const BandTally& Tally() const { return tally_; }

private:
    double bandWidth_;
    ProgressLine& progress_;
    CsvWriter* csv_;
    RgbImage* image_;
    PotentialSink* alongside_;
    BandTally tally_;
};

// Sweeps the field's whole map into the sink, on up to `threads` threads where its engine
// allows. A floating-point fault is raised as a PointFault naming the grid point where it
// arose.
void SweepNamingFaults(const Field& field, PotentialSink& sink, int threads);
