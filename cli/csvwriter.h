#pragma once

#include <cstdint>
#include <string>

#include "bandcolor.h"
#include "outputfile.h"

// Writes the map as the rows "x,y,potential,colour" under that header (AppendMapCsvRow):
// the potential in the shortest text that reads back to the same double, the colour as
// #RRGGBB.
class CsvWriter {
public:
    explicit CsvWriter(OutputFile& file);
    void Row(std::int32_t x, std::int32_t y, double potential, ColorValue color);

private:
    OutputFile& file_;
    std::string row_;  // reused from row to row
};
