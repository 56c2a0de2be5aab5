#include "fieldlines.h"

#include <algorithm>
#include <array>
#include <boost/numeric/odeint.hpp>
#include <cmath>
#include <numbers>

#include "inorder.h"

namespace odeint = boost::numeric::odeint;

namespace {

// One pixel of the seed rectangle, with the flux that enters the tank across it.
struct SeedPixel {
    LinePoint from;
    LinePoint to;
    double inflow;
};

std::vector<SeedPixel> SeedRectangle(const TankSeries& series) {
    const double L = series.Input().Length, H = series.Input().Height;
    // The rectangle's sides clockwise from its top-left corner, each with the sign that
    // turns dV along its inward normal into entering flux.
    struct Side {
        LinePoint from, to;
        bool alongX;
        double inwardSign;
    };
    const Side sides[] = {{{1, 1}, {L - 1, 1}, false, -1},
                          {{L - 1, 1}, {L - 1, H - 1}, true, 1},
                          {{L - 1, H - 1}, {1, H - 1}, false, 1},
                          {{1, H - 1}, {1, 1}, true, -1}};
    std::vector<SeedPixel> pixels;
    for (const Side& side : sides) {
        const double dx = side.to.x - side.from.x, dy = side.to.y - side.from.y;
        const int count = static_cast<int>(std::fabs(dx) + std::fabs(dy));
        for (int i = 0; i < count; ++i) {
            const LinePoint from{side.from.x + dx * i / count, side.from.y + dy * i / count};
            const LinePoint to{side.from.x + dx * (i + 1) / count,
                               side.from.y + dy * (i + 1) / count};
            const FieldGradient gradient =
                series.Gradient((from.x + to.x) / 2, (from.y + to.y) / 2);
            const Extended normal = side.alongX ? gradient.dVdx : gradient.dVdy;
            pixels.push_back({from, to, std::max(0.0, ToDouble(side.inwardSign * normal))});
        }
    }
    return pixels;
}

using State = std::array<double, 2>;

bool Inside(const TTankInput& input, LinePoint point) {
    return InsideTank(input, point.x, point.y);
}

// Where the segment from `inside` to `outside` first meets the tank's edge, on the edge.
LinePoint ClipToTank(const TTankInput& input, LinePoint inside, LinePoint outside) {
    const double L = input.Length, H = input.Height;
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

// A hair under 1 px, so that no chord of the interpolated line comes out longer.
constexpr double kMaxSpacing = 0.999;
constexpr double kMaxTurn = 2;          // degrees between half-chords
constexpr double kShortestStep = 1e-6;  // px; below this the field turns at a point

// The least fall of potential from vertex to vertex that the series resolves: the written
// form of its terms cancels to an error of about 1e-11 of the plates' voltages. Beside a
// saddle point the fall shrinks below it before the line could overshoot.
Extended ResolvedFall(const TTankInput& input) {
    const Extended tenBillionth = Extended(1) / 10000000000;  // 1e-10, rounded once
    return tenBillionth * std::max({std::fabs(input.V1), std::fabs(input.V2), std::fabs(input.V3),
                                    std::fabs(input.V4)});
}

}  // namespace

std::vector<LinePoint> FieldLineSeeds(const TankSeries& series, int count) {
    const TTankInput& input = series.Input();
    if (count <= 0 || input.Length < 2 || input.Height < 2) return {};
    const std::vector<SeedPixel> pixels = SeedRectangle(series);
    // Near a corner between plates at different voltages the field is singular and the
    // truncated series' flux piles up: lines seeded there would fan out over a few pixels.
    const double cornerReach = std::min(input.Length, input.Height) / 10.0;
    const auto awayFromCorners = [&](const SeedPixel& pixel) {
        const bool alongX = pixel.from.y == pixel.to.y;
        const auto fromCorner = [&](LinePoint p) {
            return alongX ? std::min<double>(p.x, input.Length - p.x)
                          : std::min<double>(p.y, input.Height - p.y);
        };
        return std::min(fromCorner(pixel.from), fromCorner(pixel.to)) >= cornerReach;
    };
    std::vector<const SeedPixel*> entering;
    for (const SeedPixel& pixel : pixels)
        if (pixel.inflow > 0 && awayFromCorners(pixel)) entering.push_back(&pixel);
    if (entering.empty())
        for (const SeedPixel& pixel : pixels)
            if (pixel.inflow > 0) entering.push_back(&pixel);
    if (entering.empty()) return {};
    // Where the field barely enters, as beside a corner between plates alike, where the
    // truncated series falls to its 0 at the corner point, a line would run into that
    // point: the stretches kept take in at least a tenth of the mean.
    double inflow = 0;
    for (const SeedPixel* pixel : entering) inflow += pixel->inflow;
    const double least = inflow / static_cast<double>(entering.size()) / 10;
    std::erase_if(entering, [least](const SeedPixel* pixel) { return pixel->inflow < least; });

    // Each entering pixel is 1 px of the rectangle: the seeds lie at equal steps along them.
    std::vector<LinePoint> seeds;
    for (int i = 0; i < count; ++i) {
        const double along = entering.size() * (i + 0.5) / count;
        const std::size_t at = std::min(entering.size() - 1, static_cast<std::size_t>(along));
        const SeedPixel& pixel = *entering[at];
        const double fraction = along - static_cast<double>(at);
        seeds.push_back({pixel.from.x + fraction * (pixel.to.x - pixel.from.x),
                         pixel.from.y + fraction * (pixel.to.y - pixel.from.y)});
    }
    return seeds;
}

std::vector<LinePoint> TraceFieldLine(const TankSeries& series, LinePoint seed) {
    const TTankInput& input = series.Input();
    std::vector<LinePoint> points{seed};
    if (!Inside(input, seed)) return points;
    Extended lastPotential = series.Potential(seed.x, seed.y);
    const Extended resolvedFall = ResolvedFall(input);

    const auto flow = [&series](const State& p, State& dpds, double) {
        const FieldGradient gradient = series.Gradient(p[0], p[1]);
        const Extended norm = HypotOf(gradient.dVdx, gradient.dVdy);
        if (!(norm > 0) || !IsFinite(norm)) {
            dpds = {0, 0};
            return;
        }
        dpds = {ToDouble(-gradient.dVdx / norm), ToDouble(-gradient.dVdy / norm)};
    };
    auto stepper = odeint::make_dense_output(1e-5, 0.0, odeint::runge_kutta_dopri5<State>());
    stepper.initialize(State{seed.x, seed.y}, 0.0, 0.25);
    const auto pointAt = [&stepper](double s) {
        State state;
        stepper.calc_state(s, state);
        return LinePoint{state[0], state[1]};
    };

    const double longest = 40.0 * (double(input.Length) + input.Height);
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
                const bool leaves = !Inside(input, next);
                if (leaves) next = ClipToTank(input, points.back(), next);
                const Extended potential = series.Potential(next.x, next.y);
                if (!(potential < lastPotential - resolvedFall)) return points;
                points.push_back(next);
                if (leaves) return points;
                lastPotential = potential;
                reached = until;
            }
        }
    } catch (const odeint::step_adjustment_error&) {
        // The stepper found no step small enough: the field turns at a point.
    }
    return points;
}

std::vector<TankLine> TraceFieldLines(const TankSeries& series, int count, int firstNumber,
                                      const SweepThreads& threads) {
    const std::vector<LinePoint> seeds = FieldLineSeeds(series, count);
    return InOrder<TankLine>(seeds.size(), threads, [&](std::size_t i) {
        const double start = ToDouble(series.Potential(seeds[i].x, seeds[i].y));
        return TankLine{LineKind::Field, start, firstNumber + static_cast<int>(i),
                        TraceFieldLine(series, seeds[i])};
    });
}
