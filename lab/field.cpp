#include "field.h"

#include <limits>
#include <utility>

namespace {

const char* NoPotentialText(NoPotential reason) {
    return reason == NoPotential::Undefined ? "No potential is defined"
                                            : "No potential inside an insulator";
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

Grid Field::PointGrid() const {
    TTankInput size;
    size.Length = Length();
    size.Height = Height();
    return GridOf(size);
}
