#include "layoutsolution.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bicgstab.h"
#include "densesolve.h"
#include "layoutgeometry.h"
#include "multigrid.h"

namespace {

double RelativeTolerance(SolveAccuracy accuracy) {
    return accuracy == SolveAccuracy::Full ? 1e-13 : 1e-7;
}
constexpr int kMaxFloatingPasses = 6;
constexpr int kMaxCycles = 200;
// A solve whose residual ends this far above its tolerance has stalled, not met round-off.
constexpr double kStalled = 1000;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <class Values>
double Largest(const Values& v) {
    double largest = 0;
    for (double x : v) largest = std::max(largest, std::fabs(x));
    return largest;
}

template <class Values>
double ContourCurrent(const std::vector<ContourEdge>& contour, const Values& u) {
    double current = 0;
    for (const ContourEdge& edge : contour)
        current += edge.face * (u[edge.outside] - u[edge.inside]);
    return current;
}

// The free nodes' equations, each divided by its diagonal, on the multigrid's padded grid;
// a floating conductor's arms stay apart as its column.
struct ScaledSystem {
    GridOperator op;
    NodeArray<int> index;  // per node of the problem, its place in the operator's arrays
    NodeValues fixedPart;
    std::vector<std::vector<std::pair<int, double>>> floatingColumns;

    NodeValues RightSide(const std::vector<double>& floatingVolts,
                         const std::vector<int>& floating) const {
        NodeValues b = fixedPart;
        for (int c : floating)
            for (const auto& [p, weight] : floatingColumns[c]) b[p] += weight * floatingVolts[c];
        return b;
    }
};

ScaledSystem Scale(const DiscreteProblem& problem) {
    const int nodes = problem.columns * problem.rows;
    ScaledSystem system;
    system.op = GridOperator(problem.columns, problem.rows);
    GridOperator& op = system.op;
    for (int k : {1, 3, 5, 7}) op.coefficients[k].assign(op.Size(), 0);
    op.rowWeights.assign(op.Size(), 0);
    system.index.resize(nodes);
    for (int node = 0; node < nodes; ++node)
        system.index[node] = op.Index(node % problem.columns, node / problem.columns);
    system.fixedPart.assign(op.Size(), 0);
    system.floatingColumns.resize(problem.conductors.size());
    for (int node = 0; node < nodes; ++node) {
        if (problem.kinds[node] != NodeKind::Free) continue;
        const int p = system.index[node];
        const NodeStencil& stencil = problem.Stencil(node);
        double weights[4], diagonal = 0;
        for (int a = 0; a < 4; ++a) {
            weights[a] = stencil.Weight(a);
            diagonal += weights[a];
        }
        op.active[p] = 1;
        op.rowWeights[p] = diagonal;
        for (int a = 0; a < 4; ++a) {
            if (weights[a] == 0) continue;
            const double scaled = weights[a] / diagonal;
            const int c = stencil.arms[a].conductor;
            if (c < 0)
                op.coefficients[(kArmDx[a] + 1) + 3 * (kArmDy[a] + 1)][p] = -scaled;
            else if (const auto& volts = problem.conductors[c].volts)
                system.fixedPart[p] += scaled * *volts;
            else
                system.floatingColumns[c].push_back({p, scaled});
        }
    }
    return system;
}

// The grid's equations solved by BiCGSTAB, preconditioned by one multigrid V-cycle per
// step, which the operator's lack of symmetry calls for.
class GridSolver {
public:
    GridSolver(GridOperator op, Multigrid::Interpolation interpolation)
        : multigrid_(std::move(op), interpolation), rows_(multigrid_.Operator()) {}

    // Improves u until the largest residual of a free node is at most `tolerance` (or
    // round-off, or 200 V-cycles: see SolveBicgstab); returns the V-cycles.
    int Solve(NodeValues& u, const NodeValues& b, double tolerance) {
        return SolveBicgstab(rows_, multigrid_, u, b, tolerance, kMaxCycles, work_);
    }
    double LargestResidual(const NodeValues& u, const NodeValues& b) const {
        return ::LargestResidual(multigrid_.Operator(), u, b);
    }

private:
    Multigrid multigrid_;
    GridRows rows_;
    BicgstabVectors work_;
};

// The floating conductors that some fixed voltage reaches, and their contours on the
// operator's indices.
struct FloatingConductors {
    std::vector<int> conductors;
    std::vector<std::vector<ContourEdge>> contours;  // per conductor of the problem
};

FloatingConductors FloatingOf(const DiscreteProblem& problem, const NodeArray<int>& index) {
    FloatingConductors floating;
    const int conductorCount = static_cast<int>(problem.conductors.size());
    for (int c = 0; c < conductorCount; ++c)
        if (!problem.conductors[c].volts && problem.conductorDefined[c])
            floating.conductors.push_back(c);
    floating.contours.resize(conductorCount);
    for (int c : floating.conductors) {
        floating.contours[c] = problem.contours[c];
        for (ContourEdge& edge : floating.contours[c]) {
            edge.inside = index[edge.inside];
            edge.outside = index[edge.outside];
        }
    }
    return floating;
}

struct Outcome {
    NodeValues u;               // on the operator's indices
    NodeArray<int> index;       // per node of the problem, its index in u
    std::vector<double> volts;  // per conductor; the floating ones' found
    SolverReport report;
    double tolerance = 0;
};

// A drag's last solution, where its tank has the same size, as the iteration's start.
void StartFrom(const LayoutSolution* start, const DiscreteProblem& problem,
               const ScaledSystem& system, const FloatingConductors& floating, Outcome& outcome) {
    if (!start || start->Problem().columns != problem.columns ||
        start->Problem().rows != problem.rows)
        return;
    const int nodes = problem.columns * problem.rows;
    for (int node = 0; node < nodes; ++node)
        if (problem.kinds[node] == NodeKind::Free && std::isfinite(start->NodePotentials()[node]))
            outcome.u[system.index[node]] = start->NodePotentials()[node];
    if (start->ConductorVolts().size() == problem.conductors.size())
        for (int c : floating.conductors)
            if (std::isfinite(start->ConductorVolts()[c]))
                outcome.volts[c] = start->ConductorVolts()[c];
}

// With floating conductors: each one's part (its voltage 1, every other 0) solved once,
// then the voltages that zero the contours' currents, from the small dense system of the
// parts' currents, corrected in passes until the residual is small. Returns the V-cycles.
int SolveFloating(GridSolver& solver, const ScaledSystem& system,
                  const FloatingConductors& floating, double relativeTolerance, double scale,
                  Outcome& outcome) {
    const std::vector<int>& which = floating.conductors;
    const int k = static_cast<int>(which.size());
    const std::size_t size = system.fixedPart.size();
    NodeValues& u = outcome.u;
    std::vector<double>& volts = outcome.volts;
    int cycles = 0;
    std::vector<NodeValues> parts(k, NodeValues(size, 0));
    std::vector<double> currents(static_cast<std::size_t>(k) * k);
    for (int g = 0; g < k; ++g) {
        NodeValues rhs(size, 0);
        for (const auto& [p, weight] : system.floatingColumns[which[g]]) rhs[p] += weight;
        cycles += solver.Solve(parts[g], rhs, relativeTolerance * Largest(rhs));
        for (int f = 0; f < k; ++f)
            currents[f * k + g] = ContourCurrent(floating.contours[which[f]], parts[g]);
    }
    const DenseLu currentsLu(std::move(currents), k);
    for (int pass = 0; pass < kMaxFloatingPasses; ++pass) {
        cycles += solver.Solve(u, system.RightSide(volts, which), outcome.tolerance);
        std::vector<double> change(k);
        for (int f = 0; f < k; ++f) change[f] = -ContourCurrent(floating.contours[which[f]], u);
        if (currentsLu.Singular()) break;
        currentsLu.Solve(change);
        double largestVolts = 0;
        for (int g = 0; g < k; ++g) {
            const NodeValues& part = parts[g];
            for (std::size_t p = 0; p < size; ++p) u[p] += change[g] * part[p];
            volts[which[g]] += change[g];
            largestVolts = std::max(largestVolts, std::fabs(volts[which[g]]));
        }
        const bool settled = Largest(change) <= relativeTolerance * std::max(largestVolts, scale);
        if (settled &&
            solver.LargestResidual(u, system.RightSide(volts, which)) <= outcome.tolerance)
            break;
    }
    return cycles;
}

Outcome SolveWith(GridSolver& solver, const DiscreteProblem& problem, const ScaledSystem& system,
                  const FloatingConductors& floating, const LayoutSolution* start,
                  SolveAccuracy accuracy) {
    const double relativeTolerance = RelativeTolerance(accuracy);
    Outcome outcome;
    outcome.u.assign(system.fixedPart.size(), 0);
    outcome.volts.assign(problem.conductors.size(), 0);
    StartFrom(start, problem, system, floating, outcome);
    SolverReport& report = outcome.report;
    report.accuracy = accuracy;
    // Without floating conductors the right side is the fixed part, not copied.
    auto largestResidual = [&] {
        return floating.conductors.empty()
                   ? solver.LargestResidual(outcome.u, system.fixedPart)
                   : solver.LargestResidual(outcome.u,
                                            system.RightSide(outcome.volts, floating.conductors));
    };
    report.initialResidual = largestResidual();
    const double scale = std::max(Largest(system.fixedPart), report.initialResidual);
    outcome.tolerance = relativeTolerance * scale;
    if (floating.conductors.empty())
        report.cycles += solver.Solve(outcome.u, system.fixedPart, outcome.tolerance);
    else
        report.cycles += SolveFloating(solver, system, floating, relativeTolerance, scale, outcome);
    report.finalResidual = largestResidual();
    return outcome;
}

// Dendy's interpolation follows the operator, which is what makes the solve fast, but a few
// layouts' couplings beside insulators mislead it and the iteration stalls far from the
// solution (0.0037 V above the only fixed voltage, once); the bilinear one, slower but
// sure, then solves again from the start. No map is better than a wrong one that looks
// right.
Outcome SolveScaled(const DiscreteProblem& problem, const LayoutSolution* start,
                    SolveAccuracy accuracy) {
    ScaledSystem system = Scale(problem);
    const FloatingConductors floating = FloatingOf(problem, system.index);
    Outcome outcome;
    {
        GridSolver solver(std::move(system.op), Multigrid::Interpolation::OperatorDependent);
        outcome = SolveWith(solver, problem, system, floating, start, accuracy);
    }
    if (!(outcome.report.finalResidual <= kStalled * outcome.tolerance)) {
        GridSolver bilinear(Scale(problem).op, Multigrid::Interpolation::Bilinear);
        Outcome again = SolveWith(bilinear, problem, system, floating, start, accuracy);
        again.report.cycles += outcome.report.cycles;
        if (!(again.report.finalResidual >= outcome.report.finalResidual))
            outcome = std::move(again);
    }
    if (!(outcome.report.finalResidual <= kStalled * outcome.tolerance))
        throw LayoutError(LayoutErrorKind::SolveDidNotConverge, {});
    outcome.index = std::move(system.index);
    return outcome;
}

}  // namespace

LayoutSolution SolveLayout(const ElectrodeLayout& layout, const LayoutSolution* start,
                           SolveAccuracy accuracy) {
    return SolveProblem(layout, BuildProblem(layout), start, accuracy);
}

LayoutSolution SolveProblem(const ElectrodeLayout& layout, DiscreteProblem problem,
                            const LayoutSolution* start, SolveAccuracy accuracy) {
    const Outcome outcome = SolveScaled(problem, start, accuracy);
    const int conductorCount = static_cast<int>(problem.conductors.size());
    std::vector<double> conductorVolts(conductorCount, kNaN);
    for (int c = 0; c < conductorCount; ++c)
        if (problem.conductors[c].volts)
            conductorVolts[c] = *problem.conductors[c].volts;
        else if (problem.conductorDefined[c])
            conductorVolts[c] = outcome.volts[c];
    std::vector<double> values(outcome.index.size(), kNaN);
    for (std::size_t node = 0; node < values.size(); ++node) {
        if (problem.kinds[node] == NodeKind::Free) values[node] = outcome.u[outcome.index[node]];
        if (problem.kinds[node] == NodeKind::Conductor)
            values[node] = conductorVolts[problem.conductorOf[node]];
    }
    return LayoutSolution(layout, std::move(problem), std::move(values), std::move(conductorVolts),
                          outcome.report);
}

LayoutSolution::LayoutSolution(ElectrodeLayout layout, DiscreteProblem problem,
                               std::vector<double> nodes, std::vector<double> conductorVolts,
                               SolverReport report)
    : layout_(std::move(layout)),
      problem_(std::move(problem)),
      nodes_(std::move(nodes)),
      conductorVolts_(std::move(conductorVolts)),
      report_(report) {
    electrodeConductor_.assign(layout_.electrodes.size(), -1);
    for (int c = 0; c < static_cast<int>(problem_.conductors.size()); ++c)
        for (const LayoutPart& part : problem_.conductors[c].parts)
            if (const int* e = std::get_if<int>(&part)) electrodeConductor_[*e] = c;
    for (const Electrode& e : layout_.electrodes) electrodeBounds_.push_back(ElectrodeBounds(e));
    for (const Insulator& s : layout_.insulators) insulatorBounds_.push_back(InsulatorBounds(s));
}

double LayoutSolution::NetCurrent(int conductor) const {
    return ContourCurrent(problem_.contours[conductor], nodes_);
}

double LayoutSolution::NodePotential(int i, int j) const {
    const int node = problem_.Node(i, j);
    return problem_.covered[node] ? kNaN : nodes_[node];
}

double LayoutSolution::ElectrodeVolts(std::size_t electrode) const {
    if (electrode >= electrodeConductor_.size()) return kNaN;
    return conductorVolts_[electrodeConductor_[electrode]];
}

double LayoutSolution::PlateAt(double x, double y) const {
    // Where two plates meet, the corner is the top or bottom one's, as its node is.
    if (y == 0 && layout_.top) return *layout_.top;
    if (y == layout_.height && layout_.bottom) return *layout_.bottom;
    if (x == 0 && layout_.left) return *layout_.left;
    if (x == layout_.length && layout_.right) return *layout_.right;
    return kNaN;
}

PointContent LayoutSolution::At(double x, double y) const {
    if (!(x >= 0 && y >= 0 && x <= layout_.length && y <= layout_.height)) return {};
    for (int e = 0; e < static_cast<int>(layout_.electrodes.size()); ++e)
        if (InsideElectrode(layout_.electrodes[e], x, y)) return {PointKind::Electrode, e};
    if (!std::isnan(PlateAt(x, y))) return {PointKind::Free, -1};
    for (int s = 0; s < static_cast<int>(layout_.insulators.size()); ++s)
        if (InsideInsulator(layout_.insulators[s], x, y)) return {PointKind::Insulator, s};
    const int i = std::min(static_cast<int>(x), std::max(problem_.columns - 2, 0));
    const int j = std::min(static_cast<int>(y), std::max(problem_.rows - 2, 0));
    const NodeKind nearest = problem_.kinds[problem_.Node(static_cast<int>(std::lround(x)),
                                                          static_cast<int>(std::lround(y)))];
    if (nearest == NodeKind::Free) return {PointKind::Free, -1};
    if (nearest == NodeKind::Undefined) return {PointKind::Undefined, -1};
    bool undefined = false;
    for (int dj = 0; dj <= 1; ++dj)
        for (int di = 0; di <= 1; ++di) {
            const int ci = std::min(i + di, problem_.columns - 1),
                      cj = std::min(j + dj, problem_.rows - 1);
            const NodeKind kind = problem_.kinds[problem_.Node(ci, cj)];
            if (kind == NodeKind::Free) return {PointKind::Free, -1};
            undefined = undefined || kind == NodeKind::Undefined;
        }
    return {undefined ? PointKind::Undefined : PointKind::Free, -1};
}

double LayoutSolution::Potential(double x, double y) const {
    const PointContent content = At(x, y);
    if (content.kind == PointKind::Electrode)
        return ElectrodeVolts(static_cast<std::size_t>(content.index));
    if (content.kind != PointKind::Free) return kNaN;
    if (x == std::floor(x) && y == std::floor(y)) {
        const int node = problem_.Node(static_cast<int>(x), static_cast<int>(y));
        const NodeKind kind = problem_.kinds[node];
        if ((kind == NodeKind::Free && !problem_.covered[node]) || kind == NodeKind::Conductor)
            return nodes_[node];
    }
    if (const double plate = PlateAt(x, y); !std::isnan(plate)) return plate;
    return Interpolate(x, y).value;
}

LayoutGradient LayoutSolution::Gradient(double x, double y) const {
    const PointContent content = At(x, y);
    if (content.kind == PointKind::Electrode &&
        !std::isnan(ElectrodeVolts(static_cast<std::size_t>(content.index))))
        return {};
    if (content.kind != PointKind::Free) return {kNaN, kNaN};
    return Interpolate(x, y).gradient;
}

LayoutSolution::Fit LayoutSolution::Interpolate(double x, double y) const {
    const int i = std::clamp(static_cast<int>(std::floor(x)), 0, std::max(problem_.columns - 2, 0));
    const int j = std::clamp(static_cast<int>(std::floor(y)), 0, std::max(problem_.rows - 2, 0));
    return BicubicApplies(i, j) ? Bicubic(x, y) : LeastSquares(x, y);
}

bool LayoutSolution::BicubicApplies(int i, int j) const {
    if (i < 1 || j < 1 || i + 2 >= problem_.columns || j + 2 >= problem_.rows) return false;
    for (int dj = -1; dj <= 2; ++dj)
        for (int di = -1; di <= 2; ++di) {
            const int node = problem_.Node(i + di, j + dj);
            if (problem_.kinds[node] != NodeKind::Free || problem_.covered[node]) return false;
        }
    for (int dj = 0; dj <= 1; ++dj)
        for (int di = 0; di <= 1; ++di)
            if (problem_.stencilOf[problem_.Node(i + di, j + dj)] >= 0) return false;
    return true;
}

namespace {

// Catmull-Rom's weights of the nodes at -1, 0, 1, 2 for a point at t in [0, 1], and their
// derivatives.
void CatmullRom(double t, double w[4], double dw[4]) {
    const double t2 = t * t, t3 = t2 * t;
    w[0] = (-t3 + 2 * t2 - t) / 2;
    w[1] = (3 * t3 - 5 * t2 + 2) / 2;
    w[2] = (-3 * t3 + 4 * t2 + t) / 2;
    w[3] = (t3 - t2) / 2;
    dw[0] = (-3 * t2 + 4 * t - 1) / 2;
    dw[1] = (9 * t2 - 10 * t) / 2;
    dw[2] = (-9 * t2 + 8 * t + 1) / 2;
    dw[3] = (3 * t2 - 2 * t) / 2;
}

constexpr double kFitRadius = 2.5;
constexpr int kHarmonics = 7;

void HarmonicBasis(double x, double y, double basis[kHarmonics]) {
    basis[0] = 1;
    basis[1] = x;
    basis[2] = y;
    basis[3] = x * x - y * y;
    basis[4] = 2 * x * y;
    basis[5] = x * x * x - 3 * x * y * y;
    basis[6] = 3 * x * x * y - y * y * y;
}

}  // namespace

LayoutSolution::Fit LayoutSolution::Bicubic(double x, double y) const {
    const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
    double wx[4], dwx[4], wy[4], dwy[4];
    CatmullRom(x - i, wx, dwx);
    CatmullRom(y - j, wy, dwy);
    Fit fit{0, {0, 0}};
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (int b = 0; b < 4; ++b) {
        double row = 0, rowSlope = 0;
        for (int a = 0; a < 4; ++a) {
            const double v = nodes_[problem_.Node(i - 1 + a, j - 1 + b)];
            row += wx[a] * v;
            rowSlope += dwx[a] * v;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        fit.value += wy[b] * row;
        fit.gradient.dVdx += wy[b] * rowSlope;
        fit.gradient.dVdy += dwy[b] * row;
    }
    // Catmull-Rom's negative weights may overshoot the nodes it combines.
    fit.value = std::clamp(fit.value, lowest, highest);
    return fit;
}

bool LayoutSolution::Blocked(double x0, double y0, double x1, double y1) const {
    const double length = PlainLength(x1 - x0, y1 - y0);
    if (length == 0) return false;
    const double dx = (x1 - x0) / length, dy = (y1 - y0) / length;
    const ShapeBounds segment{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1),
                              std::max(y0, y1)};
    auto apart = [&](const ShapeBounds& b) {
        return b.right < segment.left || b.left > segment.right || b.bottom < segment.top ||
               b.top > segment.bottom;
    };
    for (std::size_t e = 0; e < electrodeBounds_.size(); ++e)
        if (!apart(electrodeBounds_[e]) &&
            ElectrodeHitAlong(layout_.electrodes[e], x0, y0, dx, dy, length))
            return true;
    for (std::size_t s = 0; s < insulatorBounds_.size(); ++s)
        if (!apart(insulatorBounds_[s]) &&
            InsulatorHitAlong(layout_.insulators[s], x0, y0, dx, dy, length))
            return true;
    return false;
}

std::vector<LayoutSolution::FitDatum> LayoutSolution::FitData(double x, double y) const {
    std::vector<FitDatum> data;
    const int i0 = std::max(0, static_cast<int>(std::ceil(x - kFitRadius)));
    const int i1 = std::min(problem_.columns - 1, static_cast<int>(std::floor(x + kFitRadius)));
    const int j0 = std::max(0, static_cast<int>(std::ceil(y - kFitRadius)));
    const int j1 = std::min(problem_.rows - 1, static_cast<int>(std::floor(y + kFitRadius)));
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            const int node = problem_.Node(i, j);
            if (problem_.kinds[node] != NodeKind::Free || problem_.covered[node]) continue;
            if (PlainLength(i - x, j - y) >= kFitRadius || Blocked(x, y, i, j)) continue;
            data.push_back({i - x, j - y, nodes_[node]});
            const NodeStencil& stencil = problem_.Stencil(node);
            for (int a = 0; a < 4; ++a) {
                const StencilArm& arm = stencil.arms[a];
                if (arm.conductor < 0 || !std::isfinite(conductorVolts_[arm.conductor])) continue;
                const double ex = i + kArmDx[a] * arm.length - x,
                             ey = j + kArmDy[a] * arm.length - y;
                if (PlainLength(ex, ey) < kFitRadius)
                    data.push_back({ex, ey, conductorVolts_[arm.conductor]});
            }
        }
    // With no free node in reach (a tank a pixel or two wide), the plates' own nodes.
    const bool noFreeNode = data.empty();
    for (int j = j0; noFreeNode && j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            const int node = problem_.Node(i, j);
            if (problem_.kinds[node] != NodeKind::Conductor || !std::isfinite(nodes_[node]) ||
                PlainLength(i - x, j - y) >= kFitRadius || Blocked(x, y, i, j))
                continue;
            data.push_back({i - x, j - y, nodes_[node]});
        }
    return data;
}

namespace {

// The weighted least-squares fit of the first `terms` harmonic polynomials to the data
// (taken about the point): the weight falls as 1 / r^2 and tapers to 0 at kFitRadius.
// False where the normal equations are singular.
bool FitHarmonics(const std::vector<LayoutSolution::FitDatum>& data, int terms,
                  double fit[kHarmonics]) {
    std::vector<double> normal(terms * terms, 0), rhs(terms, 0);
    for (const LayoutSolution::FitDatum& d : data) {
        const double r2 = d.x * d.x + d.y * d.y;
        const double taper = 1 - r2 / (kFitRadius * kFitRadius);
        const double weight = taper * taper / (r2 + 1e-4);
        double basis[kHarmonics];
        HarmonicBasis(d.x, d.y, basis);
        for (int a = 0; a < terms; ++a) {
            rhs[a] += weight * basis[a] * d.value;
            for (int b = 0; b < terms; ++b) normal[a * terms + b] += weight * basis[a] * basis[b];
        }
    }
    const DenseLu lu(std::move(normal), terms);
    if (lu.Singular()) return false;
    lu.Solve(rhs);
    std::copy(rhs.begin(), rhs.end(), fit);
    return true;
}

}  // namespace

LayoutSolution::Fit LayoutSolution::LeastSquares(double x, double y) const {
    const std::vector<FitDatum> data = FitData(x, y);
    if (data.empty()) return {kNaN, {kNaN, kNaN}};
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (const FitDatum& d : data) {
        lowest = std::min(lowest, d.value);
        highest = std::max(highest, d.value);
    }
    // The full harmonic cubic where the data hold it well, else a plane, else the nearest.
    double fit[kHarmonics] = {};
    int fitTerms = 0;
    for (int terms : {kHarmonics, 3})
        if (static_cast<int>(data.size()) >= terms + 3 && FitHarmonics(data, terms, fit)) {
            fitTerms = terms;
            break;
        }
    if (fitTerms == 0) {
        const FitDatum* nearest = &data.front();
        for (const FitDatum& d : data)
            if (d.x * d.x + d.y * d.y < nearest->x * nearest->x + nearest->y * nearest->y)
                nearest = &d;
        return {nearest->value, {0, 0}};
    }
    // The fit's misses at the free corners of the point's cell, blended bilinearly, so that
    // the value meets each node's as the point reaches it.
    const int i = std::clamp(static_cast<int>(std::floor(x)), 0, std::max(problem_.columns - 2, 0));
    const int j = std::clamp(static_cast<int>(std::floor(y)), 0, std::max(problem_.rows - 2, 0));
    const double tx = std::clamp(x - i, 0.0, 1.0), ty = std::clamp(y - j, 0.0, 1.0);
    double value = fit[0];
    for (int dj = 0; dj <= 1; ++dj)
        for (int di = 0; di <= 1; ++di) {
            const int ci = std::min(i + di, problem_.columns - 1),
                      cj = std::min(j + dj, problem_.rows - 1);
            const int node = problem_.Node(ci, cj);
            const double weight = (di ? tx : 1 - tx) * (dj ? ty : 1 - ty);
            if (weight == 0 || problem_.kinds[node] != NodeKind::Free || problem_.covered[node] ||
                Blocked(x, y, ci, cj))
                continue;
            double basis[kHarmonics];
            HarmonicBasis(ci - x, cj - y, basis);
            double atCorner = 0;
            for (int a = 0; a < fitTerms; ++a) atCorner += fit[a] * basis[a];
            value += weight * (nodes_[node] - atCorner);
            lowest = std::min(lowest, nodes_[node]);
            highest = std::max(highest, nodes_[node]);
        }
    return {std::clamp(value, lowest, highest), {fit[1], fit[2]}};
}
