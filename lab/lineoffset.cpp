#include "lineoffset.h"

#include <algorithm>
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <vector>

#include "fieldlines.h"

namespace {

// Whether a potential has reached `measured` going downhill, or uphill.
bool Reached(Extended potential, double measured, bool downhill) {
    return downhill ? potential <= measured : potential >= measured;
}

// Where on the chord from `from` to `to` the potential equals `measured`, as a fraction of
// the chord; the potential at `to` has reached it, at `from` not.
double RootOnChord(const Field& field, LinePoint from, LinePoint to, double measured) {
    const auto offset = [&](double t) {
        return ToDouble(
            field.Potential(from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)) - measured);
    };
    const double atFrom = offset(0), atTo = offset(1);
    if (atTo == 0) return 1;
    if ((atFrom > 0) == (atTo > 0)) return 1;  // reached only within the last ulp
    const auto narrowEnough = [](double a, double b) { return b - a <= 1e-12; };
    boost::uintmax_t iterations = 100;
    const auto [low, high] =
        boost::math::tools::toms748_solve(offset, 0.0, 1.0, atFrom, atTo, narrowEnough, iterations);
    return (low + high) / 2;
}

bool OnTankEdge(const Field& field, LinePoint point) {
    return point.x <= 0 || point.y <= 0 || point.x >= field.Length() || point.y >= field.Height();
}

// Whether the wall that `point`, on the tank's edge, lies on holds a plate.
bool OnPlate(const Field& field, LinePoint point) {
    for (const WallPlate& plate : field.Plates()) {
        const bool on = (plate.side == TankSide::Top && point.y <= 0) ||
                        (plate.side == TankSide::Bottom && point.y >= field.Height()) ||
                        (plate.side == TankSide::Left && point.x <= 0) ||
                        (plate.side == TankSide::Right && point.x >= field.Length());
        if (on) return true;
    }
    return false;
}

// Why a line that ends at `line.back()` without reaching its value ends there.
NoOffset WhyLineEnds(const Field& field, const std::vector<LinePoint>& line) {
    const LinePoint last = line.back();
    if (OnTankEdge(field, last))
        return OnPlate(field, last) ? NoOffset::Conductor : NoOffset::Insulator;
    if (field.MatterAt(last.x, last.y).matter == Matter::Electrode) return NoOffset::Conductor;
    if (line.size() < 2) return NoOffset::FieldVanishes;
    // The tracer stops under a pixel before an insulator or a region without a potential.
    const LinePoint before = line[line.size() - 2];
    const double length = std::hypot(last.x - before.x, last.y - before.y);
    if (length > 0) {
        const LinePoint ahead{last.x + (last.x - before.x) / length,
                              last.y + (last.y - before.y) / length};
        if (field.Holds(ahead.x, ahead.y)) {
            const Matter matter = field.MatterAt(ahead.x, ahead.y).matter;
            if (matter == Matter::Insulator || matter == Matter::Undefined)
                return NoOffset::Insulator;
        }
    }
    return NoOffset::FieldVanishes;
}

}  // namespace

LineOffset OffsetAlongFieldLine(const Field& field, LinePoint point, double measured) {
    LineOffset none{std::nullopt, NoOffset::FieldVanishes, point};
    if (field.MatterAt(point.x, point.y).matter != Matter::Medium) return none;
    const Extended potential = field.Potential(point.x, point.y);
    if (potential == measured) return {0.0, NoOffset::FieldVanishes, point};
    const FieldGradient gradient = field.Gradient(point.x, point.y);
    const Extended norm = HypotOf(gradient.dVdx, gradient.dVdy);
    if (!(norm > 0) || !IsFinite(norm)) return none;

    const bool downhill = measured < potential;
    const std::vector<LinePoint> line = TraceFieldLineTo(field, point, measured);
    double arc = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const LinePoint from = line[i - 1], to = line[i];
        const double chord = std::hypot(to.x - from.x, to.y - from.y);
        if (Reached(field.Potential(to.x, to.y), measured, downhill)) {
            const double t = RootOnChord(field, from, to, measured);
            const double distance = arc + t * chord;
            return {downhill ? distance : -distance,
                    NoOffset::FieldVanishes,
                    {from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)}};
        }
        arc += chord;
    }
    none.reason = WhyLineEnds(field, line);
    return none;
}
