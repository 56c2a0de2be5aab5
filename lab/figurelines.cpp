#include "figurelines.h"

#include <utility>

#include "equipotentials.h"
#include "fieldlines.h"

std::vector<TankLine> TraceFigureLines(const TankSeries& series, const PotentialGrid& grid,
                                       const std::vector<double>& levels, int fieldLines) {
    std::vector<TankLine> lines = TraceEquipotentials(series, grid, levels);
    for (TankLine& line : TraceFieldLines(series, fieldLines, static_cast<int>(lines.size()) + 1))
        lines.push_back(std::move(line));
    return lines;
}
