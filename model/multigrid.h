#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "densesolve.h"
#include "gridoperator.h"

// Geometric multigrid for a GridOperator, after Briggs, Henson and McCormick: the
// preconditioner that SolveBicgstab applies, one V(1,1) cycle from zero per application.
//
// A cycle's steps, on each level down to the coarsest: smooth by Gauss-Seidel forward from
// zero, take the residual, restrict it to the next coarser grid, solve there (recursively;
// the coarsest grid, at most 3 x 3, by Gaussian elimination), prolong the correction back
// and add it, smooth by Gauss-Seidel backward. The coarse grids take every other node (a
// side of three nodes or fewer is kept). Corrections go to the finer grid by Dendy's
// operator-dependent interpolation ("black box multigrid"): a fine node between two coarse
// ones takes them in proportion to its couplings, its row summed across; a node in a cell's
// middle takes its eight neighbours' as its own row weighs them. Bilinear weights fall off
// too slowly towards a small electrode and cross an insulator; these follow the solution's
// shape there (see the benchmark's notes for the V-cycles they save). The transpose carries
// residuals down, and each coarse operator is the Galerkin product R A P, which follows cut
// cells, holes and insulating faces without looking at the geometry.
//
// CycleSteps::Plain runs these steps one pass over the grid each, as listed in PlainCycle.
// CycleSteps::Fused, the default, gives the same bits in fewer passes: each row's residual
// is restricted as soon as the forward sweep has passed the row below it, and each row takes
// its correction just before the backward sweep needs it, while the rows are still in the
// cache; and the sweeps run two rows side by side.
//
// Every sum runs in one fixed order in plain double arithmetic, so the results are the same
// bits wherever IEEE double arithmetic is exact to the operation (no contraction).
class Multigrid {
public:
    // Dendy's interpolation, or the bilinear one, which converges where the operator's
    // couplings mislead Dendy's (see SolveProblem).
    enum class Interpolation { OperatorDependent, Bilinear };
    enum class CycleSteps { Fused, Plain };
    explicit Multigrid(GridOperator fine,
                       Interpolation interpolation = Interpolation::OperatorDependent,
                       CycleSteps steps = CycleSteps::Fused);

    // The finest grid's operator (its plain rows marked).
    const GridOperator& Operator() const { return levels_.front().op; }
    int Levels() const { return static_cast<int>(levels_.size()); }

    // out = one V-cycle from zero on the right side `in`, over the active nodes: the
    // preconditioner's application. `in` is lent to the finest level for the while.
    void Apply(NodeValues& in, NodeValues& out);

private:
    // Towards the next coarser level, per coarse node: the interpolation weights of the
    // fine nodes in the cell it is the top left corner of, from that cell's corners.
    struct CellWeights {
        double east[2] = {0.5, 0.5};   // the node right of the corner: from it and the next
        double south[2] = {0.5, 0.5};  // the node below the corner: from it and the one below
        double centre[4] = {0.25, 0.25, 0.25, 0.25};  // the middle: the four in row order
    };
    struct Level {
        explicit Level(GridOperator grid) : op(std::move(grid)) {}
        GridOperator op;
        bool halveX = false, halveY = false;
        NodeValues u, b;
        NodeValues residual;         // the plain steps' only: W (b - A u)
        NodeValues inverseDiagonal;  // 0 where the diagonal is 0
        NodeArray<CellWeights> cells;
        int coarseStride = 0;
        int CoarseIndex(int i, int j) const { return (j + 1) * coarseStride + i + 1; }
    };

    // The coarse nodes (indices into the next level's arrays) that fine node (i, j) takes
    // its correction from, and their weights; returns how many.
    static int ParentsOf(const Level& level, int i, int j, int node[4], const double*& weight);
    static int CellParents(const Level& level, int c, bool oddX, bool oddY, int node[4],
                           const double*& weight);
    // Calls f(p, node, weight, count) for each active node p of row j of the fine level,
    // with its parents as ParentsOf gives them, the row's part worked out once.
    template <class F>
    static void ForRowParents(const Level& fine, int j, F&& f);
    // Fills level.cells from level.op, once halveX and halveY are set.
    static void SetInterpolation(Level& level, Interpolation interpolation);
    static GridOperator Coarsen(const Level& fine);
    void PrepareLevels();
    void FactorCoarsest();

    // The V-cycle's steps. Every cycle starts from zero on every level, so the forward
    // sweep reads only the values it has set itself, and nothing is cleared first.
    void PlainCycle(std::size_t depth);
    void SmoothForward(Level& level) const;
    void Residual(Level& level) const;
    void Restrict(const Level& fine, Level& coarse) const;
    void SolveCoarsest();
    void Prolong(Level& fine, const Level& coarse) const;
    void SmoothBackward(Level& level) const;

    // The same steps fused: the forward sweep calls hook(j) once rows up to j + 1 are
    // swept, the backward sweep calls hook(j) before it needs row j - 1.
    void FusedCycle(std::size_t depth);
    template <class RowHook>
    void FusedForward(Level& level, RowHook hook) const;
    template <class RowHook>
    void FusedBackward(Level& level, RowHook hook) const;

    // Adds to `coarse` the transpose of the interpolation applied to value(p), each active
    // node's (weighted) residual in row j of the fine level.
    template <class Value>
    void RestrictRow(const Level& fine, int j, double* coarse, Value value) const;
    // Adds the interpolation of `coarse` to the active nodes of row j of `target`.
    void ProlongRow(const Level& fine, int j, const double* coarse, double* target) const;

    std::vector<Level> levels_;
    CycleSteps steps_;
    DenseLu coarsest_;                   // the coarsest level's active nodes' equations
    std::vector<int> coarsestNodes_;     // those nodes, in row order
    std::vector<double> coarsestRight_;  // the right side gathered for the solve
};

// The largest |b - A u| over the operator's active nodes.
double LargestResidual(const GridOperator& op, const NodeValues& u, const NodeValues& b);
