/*
 * Traces a figure's lines in independent parts and joins them into one numbered list. A
 * FigureLineParts fixes the levels and seeds when it is built, Trace turns one part index into
 * lines without changing the object, and JoinFigureLines renumbers what comes back.
 * TraceFigureLines runs these steps in turn through InOrder.
 */
#include "figurelines.h"

#include <utility>

#include "equipotentials.h"
#include "fieldlines.h"
#include "inorder.h"

FigureLineParts::FigureLineParts(const Field& field, std::vector<double> levels, int fieldLines)
    : field_(field), levels_(std::move(levels)) {
    // Raised where the lines traced in order would meet it: after the equipotentials.
    try {
        seeds_ = field.FieldLineSeeds(fieldLines);
    } catch (...) {
        seedsFault_ = std::current_exception();
    }
}

FigureLineParts::FigureLineParts(const Field& field, std::vector<double> levels,
                                 std::vector<LinePoint> seeds)
    : field_(field), levels_(std::move(levels)), seeds_(std::move(seeds)) {}

std::size_t FigureLineParts::Count() const {
    // A failed seed search still counts as one part, so that a Trace call reaches the rethrow: 9
    // levels and a fault give 10 parts, and part 9 raises it.
    return levels_.size() + (seedsFault_ ? 1 : seeds_.size());
}

std::vector<TankLine> FigureLineParts::Trace(const PotentialGrid& grid, std::size_t part) const {
    if (part < levels_.size()) return TraceEquipotentials(field_, grid, {levels_[part]});
    if (seedsFault_) std::rethrow_exception(seedsFault_);
    return {FieldLineFrom(field_, seeds_.at(part - levels_.size()), 1)};
}

std::vector<TankLine> JoinFigureLines(std::vector<std::vector<TankLine>> parts) {
    std::vector<TankLine> lines;
    for (std::vector<TankLine>& part : parts) {
        for (TankLine& line : part) {
            // lines.size() is read before the push, so parts of 2 and 3 lines come out numbered 1
            // to 5.
            line.number = static_cast<int>(lines.size()) + 1;
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::vector<TankLine> TraceFigureLines(const Field& field, const PotentialGrid& grid,
                                       const std::vector<double>& levels, int fieldLines,
                                       const SweepThreads& threads) {
    const FigureLineParts parts(field, levels, fieldLines);
    return JoinFigureLines(InOrder<std::vector<TankLine>>(
        parts.Count(), threads, [&](std::size_t part) { return parts.Trace(grid, part); }));
}
