#pragma once

#include <optional>
#include <ostream>

#include "csvwriter.h"
#include "mapfield.h"
#include "outputfile.h"
#include "progressline.h"
#include "rgbimage.h"

// The map's PNG and CSV: opened at once, so that an unwritable folder shows before the
// sweep; filled by Sweep; given their names only by Commit, so that a run that fails
// later leaves no file.
class MapFiles {
public:
    // A file named "-" goes to `standardOutput` once committed.
    MapFiles(const MapField& map, std::ostream& standardOutput);

    // Hands every point to `alongside` too. Erases the progress line once the sweep is
    // done.
    void Sweep(ProgressLine& progress, PotentialSink* alongside = nullptr);
    void Commit();

private:
    const MapField& map_;
    std::optional<RgbImage> image_;
    std::optional<OutputFile> csvFile_, pngFile_;
    std::optional<CsvWriter> csv_;
};
