/*
 * Traces the tank's lines on a stored sweep of the field and writes them as CSV and as SVG, PDF
 * and PNG figures, whichever were asked for. The constructor checks the grid and opens the
 * outputs, Sweep fills the grid, Write traces and renders from it and closes the files, and Commit
 * commits them. The calls must come in that order, since Write reads the grid Sweep has filled.
 */
#include "lines.h"

#include <stdexcept>

#include "comparison.h"
#include "csvrows.h"
#include "equipotentials.h"
#include "figure.h"
#include "figurelines.h"
#include "figurerender.h"
#include "floatfaults.h"
#include "maprecorder.h"
#include "mathfaults.h"
#include "physicalmemory.h"
#include "potentialgrid.h"
#include "tracedlines.h"

// The checks come before the outputs are opened, so a refused map throws without opening one. A
// CSV of an empty map is not refused here; a figure is.
LineFiles::LineFiles(const Field& field, double vmax, int threads, const LineOutputs& outputs,
                     std::ostream& standardOutput)
    : field_(field), vmax_(vmax), threads_(threads), outputs_(outputs) {
    const Grid grid = field.PointGrid();
    for (const std::string* figure : {&outputs.svgPath, &outputs.pdfPath, &outputs.pngPath})
        if (!figure->empty() && grid.Empty())
            throw std::runtime_error("the map has no points and a figure cannot be empty: '" +
                                     *figure + "' not written");
    // The lines are traced on the whole grid, held as doubles; a grid beyond the machine's
    // memory is refused before the kernel kills us.
    if (static_cast<double>(grid.Points()) * sizeof(double) > PhysicalMemoryBytes())
        throw std::runtime_error("the lines of a map of " + std::to_string(grid.columns) + " x " +
                                 std::to_string(grid.rows) +
                                 " points need more memory than this machine has");
    // From here on an engaged optional, not the path, says that an output was asked for.
    if (!outputs.linesPath.empty()) linesFile_.emplace(outputs.linesPath, standardOutput);
    if (!outputs.svgPath.empty()) svgFile_.emplace(outputs.svgPath, standardOutput);
    if (!outputs.pdfPath.empty()) pdfFile_.emplace(outputs.pdfPath, standardOutput);
    if (!outputs.pngPath.empty()) pngFile_.emplace(outputs.pngPath, standardOutput);
    // Built after the memory check: 10000 x 10000 points come to 800 MB of doubles.
    grid_.emplace(field);
}

namespace {

// Keeps every point of the sweep and counts it on the progress line.
class GridRecorder : public PotentialSink {
public:
    GridRecorder(PotentialGrid& grid, ProgressLine& progress) : grid_(grid), progress_(progress) {}
    void Visit(std::int32_t x, std::int32_t y, double potential) override {
        grid_.Visit(x, y, potential);
        progress_.Step();
    }

private:
    // Both are borrowed, so the recorder must not outlive the sweep it serves.
    PotentialGrid& grid_;
    ProgressLine& progress_;
};

}  // namespace

void LineFiles::Sweep(ProgressLine& progress) {
    GridRecorder recorder(*grid_, progress);
    SweepNamingFaults(field_, recorder, threads_);
    // Reached only when the sweep ends normally; an exception skips it.
    progress.Erase();
}

// `comparison` may be null: then the CSV gets no measured lines and the figure no markers.
void LineFiles::Write(const Comparison* comparison) {
    const PotentialGrid& grid = *grid_;
    // levelsGiven, not an empty list, decides here, so a list given empty stays empty.
    const std::vector<double> levels =
        outputs_.levelsGiven ? outputs_.levels : DefaultLevels(field_, vmax_);
    const std::vector<TankLine> lines = TraceFigureLines(
        field_, grid, levels, outputs_.fieldLines, SweepThreads{threads_, InitFloatingPointUnit});

    if (linesFile_) {
        WriteLinesCsv(*linesFile_, lines);
        if (comparison) {
            std::string rows;
            for (const TankLine& line :
                 StudentLinesOf(field_, grid, *comparison, levels, outputs_.tableKind).lines)
                AppendMeasuredLineCsvRows(rows, line);
            // Measured rows follow the traced ones in the same file, under the one header.
            linesFile_->Write(rows.data(), rows.size());
        }
    }
    FigureContent figure{field_, grid, lines, vmax_, EnglishFigureWords(), {}, 1};
    if (comparison) {
        for (const ComparedPoint& point : comparison->points)
            figure.measurements.push_back(
                {static_cast<double>(point.x), static_cast<double>(point.y), point.difference});
        // Without a comparison the scale stays at the 1 set above.
        figure.measurementScale = static_cast<double>(comparison->scale);
    }
    const auto write = [](OutputFile& file, const std::string& bytes) {
        file.Write(bytes.data(), bytes.size());
    };
    if (svgFile_)
        write(*svgFile_,
              RenderFigure(DescribeFigure(figure, FigurePage::Screen), FigureFormat::Svg));
    if (pdfFile_ || pngFile_) {
        // PDF and PNG share one description, so both show the same page.
        const FigureDescription page = DescribeFigure(figure, FigurePage::Paper);
        if (pdfFile_) write(*pdfFile_, RenderFigure(page, FigureFormat::Pdf));
        if (pngFile_) write(*pngFile_, RenderFigure(page, FigureFormat::Png));
    }
    // The outputs are closed here, so an exception from closing one leaves Write before the caller
    // goes on to Commit.
    for (std::optional<OutputFile>* file : {&linesFile_, &svgFile_, &pdfFile_, &pngFile_})
        if (*file) (*file)->Close();
}

// Commits in a fixed order; an exception from one file leaves those after it uncommitted.
void LineFiles::Commit() {
    for (std::optional<OutputFile>* file : {&linesFile_, &svgFile_, &pdfFile_, &pngFile_})
        if (*file) (*file)->Commit();
}

// The header is written even when there are no lines. The row buffer is cleared for each line and
// reused, so memory follows the longest line, not the whole file.
void WriteLinesCsv(OutputFile& file, const std::vector<TankLine>& lines) {
    file.Write(kLinesCsvHeader.data(), kLinesCsvHeader.size());
    std::string rows;
    for (const TankLine& line : lines) {
        rows.clear();
        AppendLineCsvRows(rows, line);
        file.Write(rows.data(), rows.size());
    }
}
