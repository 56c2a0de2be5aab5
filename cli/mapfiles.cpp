#include "mapfiles.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "maprecorder.h"
#include "physicalmemory.h"

MapFiles::MapFiles(const MapOptions& options, std::ostream& standardOutput) : options_(options) {
    const Grid grid = GridOf(options.input);
    if (!options.pngPath.empty()) {
        if (grid.Empty())
            throw std::runtime_error("the map has no points and a PNG cannot be empty: '" +
                                     options.pngPath + "' not written");
        // The sweep goes column by column and a PNG row by row, so the picture is held
        // whole; one beyond the machine's memory is refused before the kernel kills us.
        const double bytes = static_cast<double>(grid.Points()) * 3;
        if (bytes > PhysicalMemoryBytes())
            throw std::runtime_error("a PNG of " + std::to_string(grid.columns) + " x " +
                                     std::to_string(grid.rows) +
                                     " pixels needs more memory than this machine has");
        image_.emplace(static_cast<std::uint32_t>(std::min<std::int64_t>(grid.columns, UINT32_MAX)),
                       static_cast<std::uint32_t>(grid.rows));
    }
    if (!options.csvPath.empty()) {
        csvFile_.emplace(options.csvPath, standardOutput);
        csv_.emplace(*csvFile_);
    }
    if (image_) pngFile_.emplace(options.pngPath, standardOutput);
}

void MapFiles::Sweep(const Field& field, ProgressLine& progress, PotentialSink* alongside) {
    MapRecorder recorder(BandWidth(options_.input.VMax), progress, csv_ ? &*csv_ : nullptr,
                         image_ ? &*image_ : nullptr, alongside);
    SweepNamingFaults(field, recorder, options_.threads);
    progress.Erase();
    if (pngFile_) {
        image_->WritePng(*pngFile_);
        pngFile_->Close();
    }
    if (csvFile_) csvFile_->Close();
}

void MapFiles::Commit() {
    if (csvFile_) csvFile_->Commit();
    if (pngFile_) pngFile_->Commit();
}
