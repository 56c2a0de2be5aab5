#pragma once

#include <string>
#include <vector>

#include "mapsweep.h"
#include "outputfile.h"
#include "tankinput.h"
#include "tankline.h"

// The outputs built on the tank's lines, as the command line asks for them; an empty path
// asks for nothing.
struct LineOutputs {
    std::string linesPath;  // --lines: the lines as CSV
    std::string svgPath;    // --svg: the figure
    std::string pdfPath;    // --pdf: the figure on an A4 page
    std::vector<double> levels;
    bool levelsGiven = false;  // else the band edges between the plates' voltages
    int fieldLines = 12;

    bool Any() const { return !linesPath.empty() || !svgPath.empty() || !pdfPath.empty(); }
};

// Sweeps the tank, traces its lines and writes every file asked for, all opened before the
// work starts and each appearing only once complete. A fault of the series is raised with
// the grid point where it arose; no file then appears.
void WriteLineOutputs(const TTankInput& input, int terms, SweepEngine engine,
                      const LineOutputs& outputs);

// Writes the lines as the rows "kind,value,line,x,y" under that header, one row per
// vertex, each line's rows together and in order along it: kind "equipotential" or
// "field", the numbers in the shortest text that reads back to the same double.
void WriteLinesCsv(OutputFile& file, const std::vector<TankLine>& lines);
