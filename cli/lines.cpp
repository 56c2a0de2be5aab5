#include "lines.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "equipotentials.h"
#include "exceptions.h"
#include "fieldlines.h"
#include "figure.h"
#include "potentialgrid.h"
#include "tankseries.h"

namespace {

// The sweep goes column by column, so the count of points it delivered locates a fault.
void SweepGrid(const TTankInput& input, int terms, SweepEngine engine, PotentialGrid& grid) {
    try {
        SweepPotentials(input, grid, engine, terms);
    } catch (const EMathError& fault) {
        const std::int64_t rows = std::int64_t{grid.Height()} + 1;
        throw std::runtime_error(fault.Message() + " at (" + std::to_string(grid.Visited() / rows) +
                                 ", " + std::to_string(grid.Visited() % rows) + ")");
    }
}

}  // namespace

void WriteLineOutputs(const TTankInput& input, int terms, SweepEngine engine,
                      const LineOutputs& outputs) {
    std::optional<OutputFile> linesFile, svgFile, pdfFile;
    if (!outputs.linesPath.empty()) linesFile.emplace(outputs.linesPath);
    if (!outputs.svgPath.empty()) svgFile.emplace(outputs.svgPath);
    if (!outputs.pdfPath.empty()) pdfFile.emplace(outputs.pdfPath);

    PotentialGrid grid(input);
    SweepGrid(input, terms, engine, grid);
    const TankSeries series(input, terms);
    std::vector<TankLine> lines = TraceEquipotentials(
        series, grid, outputs.levelsGiven ? outputs.levels : DefaultLevels(input));
    for (TankLine& line :
         TraceFieldLines(series, outputs.fieldLines, static_cast<int>(lines.size()) + 1))
        lines.push_back(std::move(line));

    if (linesFile) WriteLinesCsv(*linesFile, lines);
    const FigureContent figure{input, grid, lines, terms};
    if (svgFile) WriteFigureSvg(*svgFile, figure);
    if (pdfFile) WriteFigurePdf(*pdfFile, figure);
    for (std::optional<OutputFile>* file : {&linesFile, &svgFile, &pdfFile})
        if (*file) (*file)->Commit();
}

void WriteLinesCsv(OutputFile& file, const std::vector<TankLine>& lines) {
    constexpr char kHeader[] = "kind,value,line,x,y\n";
    file.Write(kHeader, sizeof kHeader - 1);
    for (const TankLine& line : lines) {
        const char* kind = line.kind == LineKind::Equipotential ? "equipotential" : "field";
        for (const LinePoint point : line.points) {
            // The kind, three shortest doubles (at most 24 characters each) and an integer.
            char row[128];
            char* at = row;
            const auto put = [&](auto value, char after) {
                at = std::to_chars(at, row + sizeof row - 1, value).ptr;
                *at++ = after;
            };
            at = std::strcpy(at, kind) + std::strlen(kind);
            *at++ = ',';
            put(line.value, ',');
            put(line.number, ',');
            put(point.x, ',');
            put(point.y, '\n');
            file.Write(row, at - row);
        }
    }
}
