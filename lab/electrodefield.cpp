/*
 * Presents a solved electrode layout as a field that can be queried at a point, swept over its
 * grid and asked for the starting points of field lines. Point queries narrow the coordinates to
 * double and go to the solution given to the constructor; a NaN answer becomes an ENoPotential
 * whose reason comes from what lies at the point. FieldLineSeeds samples the flux leaving the
 * conductors and gives each seed an equal share of it. SolutionOfNodes puts a solution together
 * from node values already worked out.
 */
#include "electrodefield.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "layoutgeometry.h"
#include "shownvalues.h"

ElectrodeField::ElectrodeField(LayoutSolution solution, std::string name)
    : solution_(std::move(solution)), name_(std::move(name)) {}

namespace {

// Kinds other than insulator and outside, an electrode or a free point included, are reported as
// Undefined.
[[noreturn]] void ThrowNoPotential(PointKind kind) {
    throw ENoPotential(kind == PointKind::Insulator ? NoPotential::InsideInsulator
                       : kind == PointKind::Outside ? NoPotential::OutsideTank
                                                    : NoPotential::Undefined);
}

}  // namespace

double ElectrodeField::ElectrodeVolts(std::size_t index) const {
    return solution_.ElectrodeVolts(index);
}

// The solution says what a point holds and its potential; a NaN there is worded by what
// the point holds.
Extended ElectrodeField::Potential(Extended x, Extended y) const {
    const double px = ToDouble(x), py = ToDouble(y);
    const double potential = solution_.Potential(px, py);
    if (std::isnan(potential)) ThrowNoPotential(solution_.At(px, py).kind);
    return potential;
}

FieldGradient ElectrodeField::Gradient(Extended x, Extended y) const {
    const double px = ToDouble(x), py = ToDouble(y);
    const LayoutGradient gradient = solution_.Gradient(px, py);
    if (std::isnan(gradient.dVdx) || std::isnan(gradient.dVdy))
        ThrowNoPotential(solution_.At(px, py).kind);
    return {gradient.dVdx, gradient.dVdy};
}

// A node within round-off of its conductor's voltage is swept as that voltage, so that a
// region at 0 V maps as 0, not as a speckle of bands on either side of it.
void ElectrodeField::Sweep(PotentialSink& sink, const SweepThreads& /*threads*/,
                           ColumnRange columns) const {
    const ShownValues shown(*this);
    const ColumnRange within = columns.Within(PointGrid());
    // The column range excludes its end, while y runs up to Height() itself, so a column visits
    // Height() + 1 nodes.
    for (auto x = static_cast<std::int32_t>(within.first); x < within.end; ++x)
        for (std::int32_t y = 0; y <= Height(); ++y)
            sink.Visit(x, y, shown.Settled(solution_.NodePotential(x, y)));
}

PointMatter ElectrodeField::MatterAt(Extended x, Extended y) const {
    const PointContent content = solution_.At(ToDouble(x), ToDouble(y));
    switch (content.kind) {
        case PointKind::Electrode:
            return {Matter::Electrode, ElectrodeVolts(static_cast<std::size_t>(content.index))};
        case PointKind::Insulator:
            return {Matter::Insulator, 0};
        case PointKind::Free:
            return {Matter::Medium, 0};
        case PointKind::Outside:
        case PointKind::Undefined:
            break;
    }
    return {Matter::Undefined, 0};
}

VoltageRange ElectrodeField::Voltages() const {
    // Lets the first voltage replace the range's initial values instead of competing with them:
    // conductors at 5 V and 8 V give 5 to 8, with no 0 slipping in. A conductor without a voltage
    // of its own takes no part.
    bool any = false;
    VoltageRange range;
    for (const Conductor& conductor : solution_.Problem().conductors) {
        if (!conductor.volts) continue;
        range.lowest = any ? std::min(range.lowest, *conductor.volts) : *conductor.volts;
        range.highest = any ? std::max(range.highest, *conductor.volts) : *conductor.volts;
        any = true;
    }
    return range;
}

FieldCaption ElectrodeField::Caption() const { return LayoutCaption{name_, Length(), Height()}; }

std::vector<WallPlate> ElectrodeField::Plates() const {
    const ElectrodeLayout& layout = solution_.Layout();
    const std::pair<TankSide, Wall> walls[] = {{TankSide::Top, layout.top},
                                               {TankSide::Right, layout.right},
                                               {TankSide::Bottom, layout.bottom},
                                               {TankSide::Left, layout.left}};
    std::vector<WallPlate> plates;
    // Numbers run top, right, bottom, left. A wall that holds no voltage is skipped but keeps its
    // number, so plates at top and bottom alone are 1 and 3.
    for (int number = 1; number <= 4; ++number) {
        const auto& [side, wall] = walls[number - 1];
        if (wall) plates.push_back({side, number, *wall});
    }
    return plates;
}

namespace {

// A point of a seed contour, with the flux that leaves the conductor across its stretch.
struct SeedSample {
    LinePoint at;
    double outflow;
};

constexpr double kSeedOffset = 1;   // px from the conductor's edge
constexpr double kSeedPitch = 0.5;  // px along the contour

// The circle of `radius` about `centre`, walked with the conductor on the left: the
// conductor inside it when `outward`, outside it otherwise.
void SampleCircle(LayoutPoint centre, double radius, bool outward,
                  std::vector<std::vector<LinePoint>>& contours) {
    // A radius of 5 px gives 2 pi * 5 / 0.5 = 62.8, so 63 steps; a tiny circle still gets 8. The
    // loop below includes k = count, which closes the contour.
    const int count =
        std::max(8, static_cast<int>(std::ceil(2 * std::numbers::pi * radius / kSeedPitch)));
    std::vector<LinePoint> points;
    for (int k = 0; k <= count; ++k) {
        // Counting the angle down reverses the walk, so that (dy, -dx) of a step points towards
        // the centre, away from a conductor that surrounds the circle.
        const double angle = 2 * std::numbers::pi * (outward ? k : count - k) / count;
        points.push_back(
            {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    contours.push_back(std::move(points));
}

// The rectangle around a bar, `offset` outside it, walked with the bar on the left.
void SampleBar(const BarShape& bar, double offset, std::vector<std::vector<LinePoint>>& contours) {
    double ux = bar.to.x - bar.from.x, uy = bar.to.y - bar.from.y;
    const double length = PlainLength(ux, uy);
    if (length > 0) {
        ux /= length;
        uy /= length;
    } else {
        // A bar whose ends coincide has no direction to normalise, so it is laid along x: with a
        // width of 10 and an offset of 1 the contour is 2 by 12 px.
        ux = 1;
        uy = 0;
    }
    const double nx = -uy, ny = ux;
    const double half = bar.width / 2 + offset;
    const LayoutPoint a{bar.from.x - ux * offset, bar.from.y - uy * offset};
    const LayoutPoint b{bar.to.x + ux * offset, bar.to.y + uy * offset};
    const LinePoint corners[] = {{a.x - nx * half, a.y - ny * half},
                                 {b.x - nx * half, b.y - ny * half},
                                 {b.x + nx * half, b.y + ny * half},
                                 {a.x + nx * half, a.y + ny * half}};
    std::vector<LinePoint> points;
    for (int side = 0; side < 4; ++side) {
        const LinePoint from = corners[side], to = corners[(side + 1) % 4];
        const int steps = std::max(
            1, static_cast<int>(std::ceil(PlainLength(to.x - from.x, to.y - from.y) / kSeedPitch)));
        // Stops short of the side's end, because the next side starts with that corner; the first
        // corner is added once more after the loop to close the contour.
        for (int k = 0; k < steps; ++k)
            points.push_back(
                {from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps});
    }
    points.push_back(corners[0]);
    contours.push_back(std::move(points));
}

}  // namespace

std::vector<LinePoint> ElectrodeField::FieldLineSeeds(int count) const {
    if (count <= 0) return {};
    // Conductors all at one voltage leave no field: whatever flux the solution shows is
    // round-off. Elsewhere, a stretch whose flux is round-off starts no line either.
    const VoltageRange range = Voltages();
    if (!(range.highest > range.lowest)) return {};
    // A stretch's flux is gradient times length, and stretches are at most kSeedPitch long, so
    // this is what a gradient as large as RoundOff() carries across a full one.
    const double roundOffFlux = ShownValues(*this).RoundOff() * kSeedPitch;
    const ElectrodeLayout& layout = solution_.Layout();
    // Polylines beside the conductors, each walked with its conductor on the left (on the
    // screen's axes, y down), so that (dy, -dx) of a step points away from it.
    std::vector<std::vector<LinePoint>> contours;
    for (const Electrode& electrode : layout.electrodes) {
        if (const auto* bar = std::get_if<BarShape>(&electrode.shape))
            SampleBar(*bar, kSeedOffset, contours);
        else if (const auto* disc = std::get_if<DiscShape>(&electrode.shape))
            SampleCircle(disc->centre, disc->radius + kSeedOffset, true, contours);
        else if (const auto* ring = std::get_if<RingShape>(&electrode.shape)) {
            SampleCircle(ring->centre, ring->outer + kSeedOffset, true, contours);
            // The hole gets a contour only if a circle 1 px inside its edge still has a positive
            // radius: an inner radius of 5 is walked at 4, one of 1 not at all.
            if (ring->inner > kSeedOffset)
                SampleCircle(ring->centre, ring->inner - kSeedOffset, false, contours);
        }
    }
    const double L = Length(), H = Height();
    // In a tank less than 2 px across, the contour moves to the middle so as not to come nearer
    // the opposite wall: a side of 1 gives 0.5.
    const double near = std::min(kSeedOffset, std::min(L, H) / 2);
    // Each plate wall, 1 px inside.
    if (layout.top) contours.push_back({{L, near}, {0, near}});
    // The direction of each wall's walk matters: here dy is negative, so (dy, -dx) points to
    // smaller x, into the tank. Swapping the two ends would turn the sign of the flux and seed
    // where the field enters the plate.
    if (layout.right) contours.push_back({{L - near, H}, {L - near, 0}});
    if (layout.bottom) contours.push_back({{0, H - near}, {L, H - near}});
    if (layout.left) contours.push_back({{near, 0}, {near, H}});

    std::vector<SeedSample> samples;
    double total = 0;
    for (const std::vector<LinePoint>& contour : contours) {
        // Walls are sampled at the pitch too.
        std::vector<LinePoint> points;
        for (std::size_t k = 0; k + 1 < contour.size(); ++k) {
            const LinePoint from = contour[k], to = contour[k + 1];
            const int steps =
                std::max(1, static_cast<int>(
                                std::ceil(PlainLength(to.x - from.x, to.y - from.y) / kSeedPitch)));
            for (int s = 0; s < steps; ++s) {
                const double t0 = double(s) / steps, t1 = double(s + 1) / steps;
                const LinePoint a{from.x + (to.x - from.x) * t0, from.y + (to.y - from.y) * t0};
                const LinePoint b{from.x + (to.x - from.x) * t1, from.y + (to.y - from.y) * t1};
                const LinePoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
                // A contour can leave the tank or run through a neighbouring electrode or
                // insulator. Each stretch is judged by its middle, and only those in free medium
                // count.
                if (!Holds(middle.x, middle.y) ||
                    solution_.At(middle.x, middle.y).kind != PointKind::Free)
                    continue;
                const LayoutGradient gradient = solution_.Gradient(middle.x, middle.y);
                const double dx = b.x - a.x, dy = b.y - a.y;
                // The field -grad V times the normal (dy, -dx), whose length is the stretch's own.
                // Beside the left wall, dy = 0.5 and dVdx = -2 give a flux of 1 out of the plate.
                const double flux = -(gradient.dVdx * dy - gradient.dVdy * dx);
                // Drops stretches where the field enters the conductor, whose flux is negative;
                // written as a negation, the test drops a NaN as well.
                if (!(flux > roundOffFlux)) continue;
                samples.push_back({middle, flux});
                total += flux;
            }
        }
    }
    if (!(total > 0)) return {};
    std::vector<LinePoint> seeds;
    double passed = 0;
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
        // Each seed stands at the middle of its share of the flux: a total of 8 and 4 seeds give
        // the targets 1, 3, 5 and 7. Targets only grow, so the walk over the samples carries on
        // from the previous seed. A stretch that spans several targets yields the same point
        // several times.
        const double target = total * (i + 0.5) / count;
        // The bound on at keeps the last sample in use if rounding leaves the running sum short of
        // the target.
        while (at + 1 < samples.size() && passed + samples[at].outflow < target)
            passed += samples[at++].outflow;
        seeds.push_back(samples[at].at);
    }
    return seeds;
}

LayoutSolution SolutionOfNodes(const ElectrodeLayout& layout, std::vector<double> nodes,
                               std::vector<double> conductorVolts, SolveAccuracy accuracy) {
    DiscreteProblem problem = BuildProblem(layout);
    // The values must fit the grid and the conductors of the problem built from this same layout.
    // The cast comes first so that the product is formed in size_t.
    if (nodes.size() != static_cast<std::size_t>(problem.columns) * problem.rows ||
        conductorVolts.size() != problem.conductors.size())
        throw std::invalid_argument("the node values are not the layout's");
    // No solver runs here, so the report carries just the accuracy the caller states and keeps its
    // defaults elsewhere.
    SolverReport report;
    report.accuracy = accuracy;
    return {layout, std::move(problem), std::move(nodes), std::move(conductorVolts), report};
}
