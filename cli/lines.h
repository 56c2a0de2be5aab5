#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "figurelines.h"
#include "lineoutputs.h"
#include "mapsweep.h"
#include "outputfile.h"
#include "potentialgrid.h"
#include "progressline.h"
#include "seriesfield.h"
#include "tankinput.h"
#include "tankline.h"

struct Comparison;

// The files built on the tank's lines: opened at once, so that an unwritable folder shows
// before the work; filled by Write once the grid is swept (a fault of the series is raised
// as a PointFault naming the grid point); given their names only by Commit, so that a run
// that fails later leaves no file.
class LineFiles {
public:
    // A file named "-" goes to `standardOutput` once committed.
    LineFiles(const Field& field, double vmax, int threads, const LineOutputs& outputs,
              std::ostream& standardOutput);

    // The grid the lines are traced on, for a sweep that fills it alongside the map files.
    PotentialGrid& Potentials() { return *grid_; }
    // Fills the grid by a sweep of its own, counted on the progress line.
    void Sweep(ProgressLine& progress);
    // Traces the lines on the filled grid and draws them, with the measured points, if any,
    // on the figure.
    void Write(const Comparison* comparison);
    void Commit();

private:
    const Field& field_;
    double vmax_;
    int threads_;
    const LineOutputs& outputs_;
    std::optional<OutputFile> linesFile_, svgFile_, pdfFile_, pngFile_;
    std::optional<PotentialGrid> grid_;  // made once the grid is known to fit in memory
};

// Writes the lines as the rows "kind,value,line,x,y" under that header (AppendLineCsvRows).
void WriteLinesCsv(OutputFile& file, const std::vector<TankLine>& lines);
