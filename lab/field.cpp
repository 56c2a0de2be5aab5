/*
 * Supplies the wording of a missing potential's exception and the answers a field gives when it
 * does not override them: plain medium everywhere, pieces passed through untouched, sweeps cut
 * into equal widths.
 */
#include "field.h"

#include <limits>
#include <utility>

namespace {

const char* NoPotentialText(NoPotential reason) {
    switch (reason) {
        case NoPotential::Undefined:
            return "No potential is defined";
        case NoPotential::InsideInsulator:
            return "No potential inside an insulator";
        case NoPotential::OutsideTank:
            break;
    }
    return "No potential outside the tank";
}

}  // namespace

ENoPotential::ENoPotential(NoPotential reason)
    : Exception(NoPotentialText(reason)), reason_(reason) {}

double Field::ElectrodeVolts(std::size_t /*index*/) const {
    return std::numeric_limits<double>::quiet_NaN();
}

PointMatter Field::MatterAt(Extended /*x*/, Extended /*y*/) const { return {}; }

std::vector<std::vector<LinePoint>> Field::RealPieces(
    double /*level*/, std::vector<std::vector<LinePoint>> pieces) const {
    return pieces;
}

Grid Field::PointGrid() const { return GridOf(Length(), Height()); }

ColumnRange Field::SweepShare(int share, int shares) const {
    const std::int64_t columns = PointGrid().columns;
    // Each share ends where the next begins, so rounding down loses no column: 801 columns in 4
    // shares split at 0, 200, 400, 600 and 801.
    return {columns * share / shares, columns * (share + 1) / shares};
}
