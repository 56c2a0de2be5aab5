/*
 * Holds the map's picture and CSV from the memory check to their commit. The constructor opens the
 * outputs, Sweep sends one pass over the field to both and closes them, and Commit then names
 * them, so the calls belong in that order. The CSV takes its rows while the sweep runs, the PNG is
 * written from the finished image.
 */
#include "mapfiles.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "maprecorder.h"
#include "physicalmemory.h"

MapFiles::MapFiles(const MapField& map, std::ostream& standardOutput) : map_(map) {
    const MapOptions& options = map.options;
    const Grid grid = map.field->PointGrid();
    if (!options.pngPath.empty()) {
        if (grid.Empty())
            throw std::runtime_error("the map has no points and a PNG cannot be empty: '" +
                                     options.pngPath + "' not written");
        // The sweep goes column by column and a PNG row by row, so the picture is held
        // whole; one beyond the machine's memory is refused before the kernel kills us.
        const double bytes = static_cast<double>(grid.Points()) * 3;
        // Three bytes a pixel: 20000 x 10000 points need 600,000,000 bytes.
        if (bytes > PhysicalMemoryBytes())
            throw std::runtime_error("a PNG of " + std::to_string(grid.columns) + " x " +
                                     std::to_string(grid.rows) +
                                     " pixels needs more memory than this machine has");
        image_.emplace(static_cast<std::uint32_t>(std::min<std::int64_t>(grid.columns, UINT32_MAX)),
                       static_cast<std::uint32_t>(grid.rows));
    }
    if (!options.csvPath.empty()) {
        // csv_ is built on this file, so the file comes first.
        csvFile_.emplace(options.csvPath, standardOutput);
        csv_.emplace(*csvFile_);
    }
    if (image_) pngFile_.emplace(options.pngPath, standardOutput);
}

void MapFiles::Sweep(ProgressLine& progress, PotentialSink* alongside) {
    MapRecorder recorder(BandWidth(map_.vmax), progress, csv_ ? &*csv_ : nullptr,
                         image_ ? &*image_ : nullptr, alongside);
    SweepNamingFaults(*map_.field, recorder, map_.options.threads);
    progress.Erase();
    if (pngFile_) {
        image_->WritePng(*pngFile_);
        pngFile_->Close();
    }
    if (csvFile_) csvFile_->Close();
}

void MapFiles::Commit() {
    if (csvFile_) csvFile_->Commit();
    // The two commits are separate: when this one fails, the CSV has already been committed.
    if (pngFile_) pngFile_->Commit();
}
