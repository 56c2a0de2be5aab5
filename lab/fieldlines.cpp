#include "fieldlines.h"

#include <algorithm>
#include <array>
#include <boost/numeric/odeint.hpp>
#include <cmath>
#include <numbers>
#include <optional>

#include "inorder.h"

namespace odeint = boost::numeric::odeint;

namespace {

using State = std::array<double, 2>;

bool Inside(const Field& field, LinePoint point) { return field.Holds(point.x, point.y); }

// Where the segment from `inside` to `outside` first meets the tank's edge, on the edge.
LinePoint ClipToTank(const Field& field, LinePoint inside, LinePoint outside) {
    const double L = field.Length(), H = field.Height();
    double t = 1;
    int side = -1;
    const double bounds[4] = {0, L, 0, H};
    for (int i = 0; i < 4; ++i) {
        const double from = i < 2 ? inside.x : inside.y, to = i < 2 ? outside.x : outside.y;
        const bool crosses = (i % 2 == 0) ? to < bounds[i] : to > bounds[i];
        if (!crosses) continue;
        const double reach = (bounds[i] - from) / (to - from);
        if (reach <= t) {
            t = reach;
            side = i;
        }
    }
    LinePoint point{inside.x + t * (outside.x - inside.x), inside.y + t * (outside.y - inside.y)};
    if (side == 0 || side == 1) point.x = bounds[side];
    if (side == 2 || side == 3) point.y = bounds[side];
    point.x = std::clamp(point.x, 0.0, L);
    point.y = std::clamp(point.y, 0.0, H);
    return point;
}

// The angle in degrees between the half-chords from `from` to `middle` and on to `to`.
double TurnDegrees(LinePoint from, LinePoint middle, LinePoint to) {
    const double ax = middle.x - from.x, ay = middle.y - from.y;
    const double bx = to.x - middle.x, by = to.y - middle.y;
    return std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by) * 180 / std::numbers::pi;
}

// Where the segment from `medium`, in the medium, to `beyond`, which is not, reaches the
// matter at `beyond`: the first point of that matter, to 1e-6 px, by bisection.
LinePoint MatterEdge(const Field& field, LinePoint medium, LinePoint beyond) {
    for (int k = 0; k < 24; ++k) {
        const LinePoint middle{(medium.x + beyond.x) / 2, (medium.y + beyond.y) / 2};
        if (field.MatterAt(middle.x, middle.y).matter == Matter::Medium)
            medium = middle;
        else
            beyond = middle;
    }
    return beyond;
}

// A hair under 1 px, so that no chord of the interpolated line comes out longer.
constexpr double kMaxSpacing = 0.999;
constexpr double kMaxTurn = 2;          // degrees between half-chords
constexpr double kShortestStep = 1e-6;  // px; below this the field turns at a point

// The least fall of potential from vertex to vertex that the field resolves: the series'
// written form of its terms cancels to an error of about 1e-11 of the plates' voltages.
// Beside a saddle point the fall shrinks below it before the line could overshoot.
Extended ResolvedFall(const Field& field) {
    const Extended tenBillionth = Extended(1) / 10000000000;  // 1e-10, rounded once
    const VoltageRange volts = field.Voltages();
    return tenBillionth * std::max(std::fabs(volts.lowest), std::fabs(volts.highest));
}

// The line from `seed` downhill (along E) or uphill (against it), as TraceFieldLine
// describes it, ending early at the first vertex whose potential reaches `until`.
std::vector<LinePoint> Trace(const Field& field, LinePoint seed, bool downhill,
                             std::optional<Extended> stopAt) {
    std::vector<LinePoint> points{seed};
    if (!Inside(field, seed)) return points;
    // The potential as the line sees it: falling from vertex to vertex either way.
    const auto height = [downhill](Extended potential) {
        return downhill ? potential : -potential;
    };
    Extended lastPotential = height(field.Potential(seed.x, seed.y));
    const Extended resolvedFall = ResolvedFall(field);
    const double sense = downhill ? 1 : -1;

    const auto flow = [&field, sense](const State& p, State& dpds, double) {
        FieldGradient gradient;
        try {
            gradient = field.Gradient(p[0], p[1]);
        } catch (const ENoPotential&) {
            dpds = {0, 0};
            return;
        }
        const Extended norm = HypotOf(gradient.dVdx, gradient.dVdy);
        if (!(norm > 0) || !IsFinite(norm)) {
            dpds = {0, 0};
            return;
        }
        dpds = {sense * ToDouble(-gradient.dVdx / norm), sense * ToDouble(-gradient.dVdy / norm)};
    };
    auto stepper = odeint::make_dense_output(1e-5, 0.0, odeint::runge_kutta_dopri5<State>());
    stepper.initialize(State{seed.x, seed.y}, 0.0, 0.25);
    const auto pointAt = [&stepper](double s) {
        State state;
        stepper.calc_state(s, state);
        return LinePoint{state[0], state[1]};
    };

    const double longest = 40.0 * (double(field.Length()) + field.Height());
    double reached = 0;  // arc length at the last vertex
    try {
        while (reached < longest) {
            const auto [from, to] = stepper.do_step(flow);
            if (to - from < kShortestStep) break;
            while (reached < to) {
                // The rest of the step in equal parts of at most kMaxSpacing, so that no
                // sliver of it is left for a vertex of its own; the last part ends on the
                // step's end exactly.
                const double parts = std::ceil((to - reached) / kMaxSpacing);
                double until = parts <= 1 ? to : reached + (to - reached) / parts;
                LinePoint next = pointAt(until);
                while (TurnDegrees(points.back(), pointAt((reached + until) / 2), next) >
                       kMaxTurn) {
                    until = reached + (until - reached) / 2;
                    if (until - reached < kShortestStep) return points;
                    next = pointAt(until);
                }
                const bool leaves = !Inside(field, next);
                if (leaves) next = ClipToTank(field, points.back(), next);
                // A line ends on the conductor it meets, and before an insulator or a
                // region without a potential.
                const Matter matter = field.MatterAt(next.x, next.y).matter;
                if (matter != Matter::Medium) {
                    if (matter == Matter::Electrode)
                        points.push_back(MatterEdge(field, points.back(), next));
                    return points;
                }
                Extended potential;
                try {
                    potential = height(field.Potential(next.x, next.y));
                } catch (const ENoPotential&) {
                    return points;
                }
                if (!(potential < lastPotential - resolvedFall)) return points;
                points.push_back(next);
                if (leaves || (stopAt && potential <= height(*stopAt))) return points;
                lastPotential = potential;
                reached = until;
            }
        }
    } catch (const odeint::step_adjustment_error&) {
        // The stepper found no step small enough: the field turns at a point.
    }
    return points;
}

}  // namespace

std::vector<LinePoint> TraceFieldLine(const Field& field, LinePoint seed) {
    return Trace(field, seed, true, std::nullopt);
}

std::vector<LinePoint> TraceFieldLineTo(const Field& field, LinePoint seed, Extended level) {
    const bool downhill = level < field.Potential(seed.x, seed.y);
    return Trace(field, seed, downhill, level);
}

std::vector<TankLine> TraceFieldLines(const Field& field, int count, int firstNumber,
                                      const SweepThreads& threads) {
    const std::vector<LinePoint> seeds = field.FieldLineSeeds(count);
    return InOrder<TankLine>(seeds.size(), threads, [&](std::size_t i) {
        return FieldLineFrom(field, seeds[i], firstNumber + static_cast<int>(i));
    });
}

TankLine FieldLineFrom(const Field& field, LinePoint seed, int number) {
    const double start = ToDouble(field.Potential(seed.x, seed.y));
    return {LineKind::Field, start, number, TraceFieldLine(field, seed)};
}
