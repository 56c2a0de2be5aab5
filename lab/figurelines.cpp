#include "figurelines.h"

#include <utility>

#include "equipotentials.h"
#include "fieldlines.h"

std::vector<TankLine> TraceFigureLines(const Field& field, const PotentialGrid& grid,
                                       const std::vector<double>& levels, int fieldLines,
                                       const SweepThreads& threads) {
    std::vector<TankLine> lines = TraceEquipotentials(field, grid, levels, 1, threads);
    for (TankLine& line :
         TraceFieldLines(field, fieldLines, static_cast<int>(lines.size()) + 1, threads))
        lines.push_back(std::move(line));
    return lines;
}
