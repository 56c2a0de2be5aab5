/*
 * Sends the header on construction, then formats and writes one row per call.
 */
#include "csvwriter.h"

#include "csvrows.h"

CsvWriter::CsvWriter(OutputFile& file) : file_(file) {
    file_.Write(kMapCsvHeader.data(), kMapCsvHeader.size());
}

void CsvWriter::Row(std::int32_t x, std::int32_t y, double potential, ColorValue color) {
    // The next call appends, so earlier rows would otherwise be written again.
    row_.clear();
    AppendMapCsvRow(row_, x, y, potential, color);
    file_.Write(row_.data(), row_.size());
}
