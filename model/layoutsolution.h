#pragma once

#include <optional>
#include <vector>

#include "discreteproblem.h"
#include "electrodelayout.h"
#include "layoutgeometry.h"

// What lies at a point of a layout's plane.
enum class PointKind { Outside, Electrode, Insulator, Undefined, Free };

struct PointContent {
    PointKind kind = PointKind::Outside;
    int index = -1;  // the electrode or insulator, by its index in the layout
};

// The potential's gradient at a point, in volts per tank pixel.
struct LayoutGradient {
    double dVdx = 0;
    double dVdy = 0;
};

// How closely a solve meets its equations. Full: the stopping rule below. Preview: a
// residual 1e-7 times as large, in about half the V-cycles, for the steps of a drag; its
// map's bands and lines do not differ visibly from Full's, and the full solve follows from
// it when the drag ends.
enum class SolveAccuracy { Full, Preview };

// How the solve went: V-cycles over all the multigrid solves, and the largest residual of
// a free node's equation (each scaled to 1 on its node) before and after.
struct SolverReport {
    SolveAccuracy accuracy = SolveAccuracy::Full;
    int cycles = 0;
    double initialResidual = 0;
    double finalResidual = 0;
};

// The solved potential of a layout.
//
// Grid nodes: a free node's value is the solution of its equation; a node on or inside an
// electrode, or on a plate wall, holds its conductor's voltage; a node inside an insulator
// or in a region nothing fixes has no potential (NaN in NodePotential; the kinds in
// Problem() tell them apart). NodePotentials() holds the solver's values, where a node just
// inside an insulator that is an unknown keeps the solution's extension (another worker
// builds the same solution from them).
//
// At a whole pixel, Potential is the node's value, to the bit; on a plate wall, the
// plate's voltage. Between nodes, Potential and Gradient interpolate: Catmull-Rom bicubic
// where the 4 x 4 nodes around the cell are all free water and no electrode or insulator
// cuts an arm of the cell's corners; elsewhere a weighted least-squares fit of the seven
// harmonic polynomials up to degree 3, centred on the point, to the free nodes within
// 2.5 px that see it past no electrode or insulator and to the points where their arms
// meet an electrode's edge at its voltage, moved by the bilinear blend of its misses at the
// cell's corners, so that it passes through the nodes. Either value is held within the
// values it combines, so that no point lies outside the fixed voltages where the nodes do
// not. Inside an electrode the value is its voltage with no gradient (NaN for both where
// that voltage is undefined); outside the tank, inside an insulator or in an undefined
// region, NaN.
class LayoutSolution {
public:
    LayoutSolution(ElectrodeLayout layout, DiscreteProblem problem, std::vector<double> nodes,
                   std::vector<double> conductorVolts, SolverReport report);

    const ElectrodeLayout& Layout() const { return layout_; }
    const DiscreteProblem& Problem() const { return problem_; }
    const std::vector<double>& NodePotentials() const { return nodes_; }
    double NodePotential(int i, int j) const;
    // Per conductor (Problem().conductors); a floating one nothing fixes is NaN.
    const std::vector<double>& ConductorVolts() const { return conductorVolts_; }
    // The net current into a floating conductor through its contour, in volts times the
    // edges' open faces (the conductivity is 1): zero to round-off once solved.
    double NetCurrent(int conductor) const;
    const SolverReport& Report() const { return report_; }

    // The one place that says what a point holds and its potential there: every face asks
    // these (an electrode's inside is at its voltage, NaN marks no potential).
    PointContent At(double x, double y) const;
    double Potential(double x, double y) const;
    LayoutGradient Gradient(double x, double y) const;
    // Electrode e's voltage, its conductor's; NaN where it floats in a region nothing fixes.
    double ElectrodeVolts(std::size_t electrode) const;

    // A datum of the interpolation's least-squares fit: a value at (x, y) from the point.
    struct FitDatum {
        double x, y, value;
    };

private:
    struct Fit {
        double value;
        LayoutGradient gradient;
    };
    Fit Interpolate(double x, double y) const;
    // Whether the cell with top left node (i, j) is interpolated by Catmull-Rom: the 4 x 4
    // nodes around it all free water, and no edge cutting an arm of its corners.
    bool BicubicApplies(int i, int j) const;
    Fit Bicubic(double x, double y) const;
    Fit LeastSquares(double x, double y) const;
    // The values the least-squares fit takes, about the point (x, y).
    std::vector<FitDatum> FitData(double x, double y) const;
    // The voltage of the plate wall that (x, y) lies on, or NaN.
    double PlateAt(double x, double y) const;
    bool Blocked(double x0, double y0, double x1, double y1) const;

    ElectrodeLayout layout_;
    DiscreteProblem problem_;
    std::vector<double> nodes_;
    std::vector<double> conductorVolts_;
    SolverReport report_;
    std::vector<int> electrodeConductor_;
    std::vector<ShapeBounds> electrodeBounds_, insulatorBounds_;
};

// Solves the layout's discrete problem (BuildProblem; throws LayoutError as it does, and
// SolveDidNotConverge where the multigrid stalls with both of its interpolations).
//
// Method: the free nodes' equations, each scaled to 1 on its node, by BiCGSTAB preconditioned
// by a multigrid V-cycle. A floating conductor is one more unknown, with its equation of no
// net current through its contour: the solution is the fixed voltages' part plus each
// floating conductor's part at 1 V, with the floating voltages from the small dense system
// of the contours' currents, then corrected in the same way until the residual is small.
// The stopping rule: the largest residual of a node's equation at most 1e-13 (a preview:
// 1e-7) times the larger of its value at the start and at zero.
//
// `start`, a solution of a layout of the same tank size (a drag's last one), starts the
// iteration from its node values; the answer differs only within the stopping rule.
// bench/layoutsolver_bench.cpp measures it.
LayoutSolution SolveLayout(const ElectrodeLayout& layout, const LayoutSolution* start = nullptr,
                           SolveAccuracy accuracy = SolveAccuracy::Full);

// The same for a discrete problem given as data (the layout then serves points between
// the nodes): a problem may hold conductors that no layout describes, such as one per node
// of a boundary held at given values.
LayoutSolution SolveProblem(const ElectrodeLayout& layout, DiscreteProblem problem,
                            const LayoutSolution* start = nullptr,
                            SolveAccuracy accuracy = SolveAccuracy::Full);
