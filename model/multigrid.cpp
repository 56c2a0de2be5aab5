/*
 * Builds a stack of ever coarser grids from one operator and runs V-cycles over it. The
 * constructor fixes each level's halving flags, derives its interpolation weights, and forms the
 * next operator from both, so those three steps must keep that order; the work arrays and the
 * dense factors of the last grid follow once the levels are complete. A cycle then passes data
 * through the levels' u and b: residuals go down into the next b, corrections come back from the
 * next u. Since Apply overwrites these shared arrays, one object can run only one cycle at a time.
 * The plain and the fused cycle share the node updates and the row-wise transfers, and differ only
 * in how they interleave them.
 */
#include "multigrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Where an interpolation weight cannot come from the operator (no coupling, or a
// coupling of the wrong sign), the bilinear one serves.
void OperatorWeights(double towards0, double towards1, double centre, double out[2]) {
    // Solves centre * u + towards0 * u0 + towards1 * u1 = 0 for u, which gives the shares of u0
    // and u1.
    const double w0 = -towards0 / centre, w1 = -towards1 / centre;
    // A centre of 0 makes the quotients infinite or NaN, and this test then rejects them. The
    // 1e-12 lets through a sum that only rounding has pushed above 1. On rejection `out` keeps
    // what it held, which is the cell's default of one half each.
    if (centre > 0 && w0 >= 0 && w1 >= 0 && w0 + w1 <= 1 + 1e-12) {
        out[0] = w0;
        out[1] = w1;
    }
}

// Slot k lies k % 3 - 1 columns and k / 3 - 1 rows away, so slot 4 is the node itself. With a
// stride of 5, slot 1 is 5 places back and slot 6 is 4 places on.
std::array<int, 9> Offsets(int stride) {
    return {-stride - 1, -stride, -stride + 1, -1, 0, 1, stride - 1, stride, stride + 1};
}

// The slot k of the neighbour `diff` array places away, by a table: the coarse operators'
// making looks it up for every product of couplings, where a division would be slow.
class Slots {
public:
    // The differences run from -stride - 1 to stride + 1, hence 2 * stride + 3 entries shifted by
    // stride + 1. For a stride of 5 that is 13 entries, with -6 at entry 0 and 6 at entry 12.
    explicit Slots(int stride) : stride_(stride), slot_(2 * stride + 3, -1) {
        for (int k = 0; k < 9; ++k) slot_[Offsets(stride)[k] + stride + 1] = k;
    }
    // There is no range check: `diff` must lie within stride + 1 either way. A difference in range
    // that is no neighbour's gives -1.
    int operator()(int diff) const { return slot_[diff + stride_ + 1]; }

private:
    int stride_;
    std::vector<int> slot_;
};

// A level's Gauss-Seidel updates of one node, each with the neighbour just updated added
// last, so that one node waits on the one before it for a product and a difference only.
// Forward from zero, the only neighbours set are the row above and the node to the left;
// backward, the node to the right is the one just updated.
template <bool kNine>
struct NodeUpdates {
    NodeUpdates(const GridRows& rows, double* u, const double* b, const NodeValues& inverse)
        : row(rows),
          u(u),
          b(b),
          inverseDiagonal(inverse.empty() ? nullptr : inverse.data()),
          plainInverse(rows.plain[4] != 0 ? 1 / rows.plain[4] : 0) {}

    // Slots 5 to 8 are left out because those nodes still hold the previous cycle's values, which
    // count as zero here. The diagonal is left to Store.
    template <bool kPlain>
    double FromZero(int p) const {
        const int s = row.stride;
        if constexpr (!kNine)
            return (b[p] - row.A<kPlain>(1, p) * u[p - s]) - row.A<kPlain>(3, p) * u[p - 1];
        else
            return (b[p] - (row.A<kPlain>(0, p) * u[p - s - 1] + row.A<kPlain>(1, p) * u[p - s] +
                            row.A<kPlain>(2, p) * u[p - s + 1])) -
                   row.A<kPlain>(3, p) * u[p - 1];
    }
    // By now every neighbour counts: the right one and the row below are already updated in this
    // sweep, while the left one and the row above hold the forward sweep's values plus the
    // correction.
    template <bool kPlain>
    double Back(int p) const {
        const int s = row.stride;
        if constexpr (!kNine)
            return (b[p] - (row.A<kPlain>(1, p) * u[p - s] + row.A<kPlain>(3, p) * u[p - 1] +
                            row.A<kPlain>(7, p) * u[p + s])) -
                   row.A<kPlain>(5, p) * u[p + 1];
        else
            return (b[p] - (row.A<kPlain>(0, p) * u[p - s - 1] + row.A<kPlain>(1, p) * u[p - s] +
                            row.A<kPlain>(2, p) * u[p - s + 1] + row.A<kPlain>(3, p) * u[p - 1] +
                            row.A<kPlain>(6, p) * u[p + s - 1] + row.A<kPlain>(7, p) * u[p + s] +
                            row.A<kPlain>(8, p) * u[p + s + 1])) -
                   row.A<kPlain>(5, p) * u[p + 1];
    }
    // A coarse grid's row divided by its diagonal; a node whose diagonal is 0 keeps its value.
    template <bool kPlain>
    void Store(int p, double sum) const {
        // A five-point row is stored undivided, which relies on its diagonal being 1.
        if constexpr (!kNine) {
            u[p] = sum;
        } else if constexpr (kPlain) {
            // A product in place of a division: the sweep waits on it at every node.
            u[p] = !inverseDiagonal ? sum : sum * plainInverse;
        } else {
            if (!inverseDiagonal) {
                u[p] = sum;
            } else if (const double inverse = inverseDiagonal[p]; inverse != 0) {
                u[p] = sum * inverse;
            }
        }
    }
    // A node that is not active is skipped, so its u is never written. The plain test comes first
    // because a plain row counts as active too.
    void Forward(int p) const {
        if (row.active[p] == GridOperator::kPlainRow)
            Store<true>(p, FromZero<true>(p));
        else if (row.active[p])
            Store<false>(p, FromZero<false>(p));
    }
    void Backward(int p) const {
        if (row.active[p] == GridOperator::kPlainRow)
            Store<true>(p, Back<true>(p));
        else if (row.active[p])
            Store<false>(p, Back<false>(p));
    }

    const GridRows row;
    // These pointers are borrowed from a level's arrays, so the object is good for one sweep,
    // during which none of them may be resized or swapped.
    double* u;
    const double* b;
    // Null stands for a diagonal of 1 throughout, the case in which PrepareLevels leaves the array
    // empty.
    const double* inverseDiagonal;
    double plainInverse;
};

// Marks the rows equal to the most common one among a sample of the grid's rows.
void MarkPlainRows(GridOperator& op) {
    // Ten numbers describe a row: nine couplings and the row weight. An empty array reads as 1 for
    // the diagonal and the weight, and as 0 for the other couplings.
    auto rowAt = [&](int p) {
        std::array<double, 10> row;
        for (int k = 0; k < 9; ++k)
            row[k] = op.coefficients[k].empty() ? (k == 4 ? 1 : 0) : op.coefficients[k][p];
        row[9] = op.rowWeights.empty() ? 1 : op.rowWeights[p];
        return row;
    };
    constexpr int kSamples = 8;
    std::vector<std::array<double, 10>> samples;
    for (int sj = 0; sj < kSamples; ++sj)
        for (int si = 0; si < kSamples; ++si) {
            // Samples sit at the middles of an 8 by 8 division: with 100 columns, from column 6
            // (100 / 16) to column 93 (1500 / 16). On a side shorter than 8 the same node is
            // sampled more than once.
            const int p = op.Index((2 * si + 1) * op.columns / (2 * kSamples),
                                   (2 * sj + 1) * op.rows / (2 * kSamples));
            if (op.active[p]) samples.push_back(rowAt(p));
        }
    std::size_t best = 0, bestCount = 0;
    for (std::size_t s = 0; s < samples.size(); ++s) {
        const std::size_t count = std::count(samples.begin(), samples.end(), samples[s]);
        // The strict comparison keeps the earliest row among equally common ones.
        if (count > bestCount) {
            best = s;
            bestCount = count;
        }
    }
    // With no active sample bestCount is 0, and the return comes before samples[best] is read. A
    // row with diagonal 0 is refused because the plain update multiplies by a single inverse and
    // has no case for skipping a node.
    if (bestCount < 2 || samples[best][4] == 0) return;
    const std::array<double, 10>& plain = samples[best];
    std::copy(plain.begin(), plain.begin() + 9, op.plainRow.begin());
    op.plainWeight = plain[9];
    // The comparison is exact, weight included, so a marked node's own row and the shared one hold
    // equal numbers. Nodes that differ by even one rounding stay unmarked.
    for (int j = 0; j < op.rows; ++j)
        for (int i = 0, p = op.Index(0, j); i < op.columns; ++i, ++p)
            if (op.active[p] && rowAt(p) == plain) op.active[p] = GridOperator::kPlainRow;
}

// Calls f.template operator()<kNine>() for the rows' kind of grid.
template <class F>
void ForKind(const GridRows& row, F&& f) {
    // The kind is chosen once here, so the loops inside are compiled for it and test nothing per
    // node.
    if (row.ninePoint)
        f.template operator()<true>();
    else
        f.template operator()<false>();
}

// Calls f(update) with the Gauss-Seidel updates of a level for its kind of grid.
template <class F>
void WithUpdates(const GridOperator& op, NodeValues& u, const NodeValues& b,
                 const NodeValues& inverseDiagonal, F&& f) {
    const GridRows rows(op);
    ForKind(rows, [&]<bool kNine>() {
        const NodeUpdates<kNine> update(rows, u.data(), b.data(), inverseDiagonal);
        f(update);
    });
}

}  // namespace

Multigrid::Multigrid(GridOperator fine, Interpolation interpolation, CycleSteps steps)
    : steps_(steps) {
    MarkPlainRows(fine);
    levels_.emplace_back(std::move(fine));
    // Each pass shrinks a side n above 3 to n / 2 + 1, so the loop ends. A 65 x 5 grid goes
    // through 33 x 3, 17 x 3, 9 x 3 and 5 x 3 to 3 x 3: six levels, only the first of which halves
    // the rows.
    while (levels_.back().op.columns > 3 || levels_.back().op.rows > 3) {
        Level& last = levels_.back();
        last.halveX = last.op.columns > 3;
        last.halveY = last.op.rows > 3;
        SetInterpolation(last, interpolation);
        GridOperator next = Coarsen(last);
        MarkPlainRows(next);
        // Adding a level may move the others in memory and leave `last` dangling, so `next` is
        // finished before this and `last` is not used after it.
        levels_.emplace_back(std::move(next));
    }
    // Both calls need the complete stack, since they tell the finest and the coarsest level by
    // their place in it.
    PrepareLevels();
    FactorCoarsest();
}

void Multigrid::PrepareLevels() {
    for (Level& level : levels_) {
        level.u.assign(level.op.Size(), 0);
        // The finest level's right side is lent by Apply for each cycle.
        if (&level != &levels_.front()) level.b.assign(level.op.Size(), 0);
        // The coarsest level is solved directly and needs no residual, and the fused steps compute
        // theirs node by node without storing it.
        if (steps_ == CycleSteps::Plain && &level != &levels_.back())
            level.residual.assign(level.op.Size(), 0);
        const auto& diagonal = level.op.coefficients[4];
        if (diagonal.empty()) continue;  // a unit diagonal
        level.inverseDiagonal.assign(level.op.Size(), 0);
        // A zero diagonal leaves 0 here, which Store takes as the sign to pass the node over.
        for (std::size_t p = 0; p < level.op.Size(); ++p)
            if (diagonal[p] != 0) level.inverseDiagonal[p] = 1 / diagonal[p];
    }
}

void Multigrid::FactorCoarsest() {
    const GridOperator& coarsest = levels_.back().op;
    coarsest.ForEachUnknown([&](int p) { coarsestNodes_.push_back(p); });
    const int n = static_cast<int>(coarsestNodes_.size());
    const auto offsets = Offsets(coarsest.stride);
    // The coarsest grid has at most 9 nodes, so the dense matrix has at most 81 entries.
    std::vector<double> matrix(static_cast<std::size_t>(n) * n, 0);
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col)
            for (int k = 0; k < 9; ++k) {
                // A matrix entry is filled only if the two nodes are stencil neighbours; couplings
                // to inactive nodes have no column and drop out. With a stride of 5, nodes 5
                // places apart match slot 7, while the end of one row and the start of the next, 3
                // apart on a 3-column grid, match none.
                if (offsets[k] != coarsestNodes_[col] - coarsestNodes_[row]) continue;
                const auto& a = coarsest.coefficients[k];
                matrix[row * n + col] = a.empty() ? (k == 4 ? 1 : 0) : a[coarsestNodes_[row]];
            }
    // Made once here and used again by each cycle's SolveCoarsest.
    coarsest_ = DenseLu(std::move(matrix), n);
    coarsestRight_.resize(n);
}

// The parents of a fine node in the cell whose top left corner is coarse node c, the node
// odd along x, y or both (neither: c itself).
[[gnu::always_inline]] inline int Multigrid::CellParents(const Level& level, int c, bool oddX,
                                                         bool oddY, int node[4],
                                                         const double*& weight) {
    // Static, because `weight` is handed back as a pointer and must stay valid after the return.
    static constexpr double kOne = 1;
    const CellWeights& cell = level.cells[c];
    node[0] = c;
    if (!oddX && !oddY) {
        weight = &kOne;
        return 1;
    }
    if (!oddY) {
        node[1] = c + 1;
        weight = cell.east;
        return 2;
    }
    if (!oddX) {
        node[1] = c + level.coarseStride;
        weight = cell.south;
        return 2;
    }
    // The order top left, top right, bottom left, bottom right has to match the order of
    // CellWeights::centre.
    node[1] = c + 1;
    node[2] = c + level.coarseStride;
    node[3] = c + level.coarseStride + 1;
    weight = cell.centre;
    return 4;
}

[[gnu::always_inline]] inline int Multigrid::ParentsOf(const Level& level, int i, int j,
                                                       int node[4], const double*& weight) {
    // Halving rounds down to the cell's corner: along a halved side, nodes 4 and 5 both give
    // coarse node 2, and the odd one also takes from coarse node 3. A side that is kept maps one
    // to one.
    const int c = level.CoarseIndex(level.halveX ? i / 2 : i, level.halveY ? j / 2 : j);
    return CellParents(level, c, level.halveX && i % 2, level.halveY && j % 2, node, weight);
}

void Multigrid::SetInterpolation(Level& level, Interpolation interpolation) {
    const GridOperator& op = level.op;
    // The extra node gives the last odd node a second parent. Eight columns make 5 coarse ones, so
    // column 7 lies between coarse 3 and 4; nine columns also make 5, with column 8 on coarse 4.
    const int columns = level.halveX ? op.columns / 2 + 1 : op.columns;
    const int rows = level.halveY ? op.rows / 2 + 1 : op.rows;
    // The stride and the array size include a ring one node wide around the coarse grid, as
    // CoarseIndex expects.
    level.coarseStride = columns + 2;
    level.cells.assign(static_cast<std::size_t>(columns + 2) * (rows + 2), CellWeights{});
    if (interpolation == Interpolation::Bilinear) return;  // the cells' defaults
    const auto offsets = Offsets(op.stride);
    auto coefficient = [&](int k, int p) {
        const auto& a = op.coefficients[k];
        // A coupling to an inactive node counts as 0, so it adds nothing to any weight.
        if (!op.active[p + offsets[k]]) return 0.0;
        return a.empty() ? (k == 4 ? 1.0 : 0.0) : a[p];
    };
    // The nodes between two coarse nodes along a row or a column first: the nodes in the
    // middle of a cell take their neighbours' weights.
    for (int j = 0; j < op.rows; ++j)
        for (int i = 0; i < op.columns; ++i) {
            const int p = op.Index(i, j);
            const bool oddX = level.halveX && i % 2, oddY = level.halveY && j % 2;
            // Equal parity means either a coarse node, which needs no weights, or a cell's middle,
            // which the second pass handles.
            if (!op.active[p] || oddX == oddY) continue;
            double a[9];
            for (int k = 0; k < 9; ++k) a[k] = coefficient(k, p);
            CellWeights& cell =
                level.cells[level.CoarseIndex(level.halveX ? i / 2 : i, level.halveY ? j / 2 : j)];
            // Summing the row across the line leaves a three-point equation. Couplings of -1 left,
            // above and below, -3 right and 6 at the centre sum to -1, 4 and -3, giving weights
            // 0.25 and 0.75.
            if (oddX)
                OperatorWeights(a[0] + a[3] + a[6], a[2] + a[5] + a[8], a[1] + a[4] + a[7],
                                cell.east);
            else
                OperatorWeights(a[0] + a[1] + a[2], a[6] + a[7] + a[8], a[3] + a[4] + a[5],
                                cell.south);
        }
    for (int j = 1; j < op.rows; j += 2)
        for (int i = 1; i < op.columns; i += 2) {
            const int p = op.Index(i, j);
            // Only where both directions are halved do nodes odd in both lie in a cell's middle.
            if (!level.halveX || !level.halveY || !op.active[p]) continue;
            double a[9];
            for (int k = 0; k < 9; ++k) a[k] = coefficient(k, p);
            const int c = level.CoarseIndex(i / 2, j / 2);
            // The middle's four side neighbours are stored in three cells: the upper and left ones
            // in its own, the lower one in the cell below, the right one in the cell to the right.
            // All must be set before this pass.
            const CellWeights& here = level.cells[c];
            const CellWeights& below = level.cells[c + level.coarseStride];
            const CellWeights& right = level.cells[c + 1];
            // Each corner's share is its direct coupling plus those of the two side neighbours
            // next to it, scaled by how much they take from that corner. For a row of 4 and four
            // -1 with side weights of 0.5, each sum is 0 - 0.5 - 0.5 = -1 and each weight 0.25.
            const double sum[4] = {a[0] + a[1] * here.east[0] + a[3] * here.south[0],
                                   a[2] + a[1] * here.east[1] + a[5] * right.south[0],
                                   a[6] + a[7] * below.east[0] + a[3] * here.south[1],
                                   a[8] + a[7] * below.east[1] + a[5] * right.south[1]};
            double w[4], total = 0;
            bool usable = a[4] > 0;
            for (int n = 0; n < 4; ++n) {
                w[n] = -sum[n] / a[4];
                usable = usable && w[n] >= 0;
                total += w[n];
            }
            // The four weights are taken together or not at all; one negative weight leaves all
            // four at 0.25.
            if (usable && total <= 1 + 1e-12) std::copy(w, w + 4, level.cells[c].centre);
        }
}

GridOperator Multigrid::Coarsen(const Level& level) {
    const GridOperator& fine = level.op;
    GridOperator coarse(level.halveX ? fine.columns / 2 + 1 : fine.columns,
                        level.halveY ? fine.rows / 2 + 1 : fine.rows);
    // All nine arrays are filled with zeros because the products below are added into them, and
    // because an empty array would read as the identity's coupling.
    for (auto& a : coarse.coefficients) a.assign(coarse.Size(), 0);
    const auto offsets = Offsets(fine.stride);
    const Slots slotOf(coarse.stride);
    for (int j = 0; j < fine.rows; ++j)
        for (int i = 0; i < fine.columns; ++i) {
            const int p = fine.Index(i, j);
            if (!fine.active[p]) continue;
            int pn[4];
            const double* pw;
            const int np = ParentsOf(level, i, j, pn, pw);
            // A coarse node becomes an unknown only if some active fine node takes from it with a
            // weight other than 0.
            for (int m = 0; m < np; ++m)
                if (pw[m] != 0) coarse.active[pn[m]] = 1;
            for (int k = 0; k < 9; ++k) {
                const auto& column = fine.coefficients[k];
                double a = column.empty() ? (k == 4 ? 1 : 0) : column[p];
                // The residual is multiplied by the same row weight before it is restricted, so
                // the coarse operator and its right side belong to the same equations.
                if (!fine.rowWeights.empty()) a *= fine.rowWeights[p];
                // The neighbour's flag must be tested before its parents are looked up: -1 / 2 is
                // 0 and -1 % 2 is not 0, so column -1 would get the parents of column 1.
                if (a == 0 || !fine.active[p + offsets[k]]) continue;
                int qn[4];
                const double* qw;
                const int nq = ParentsOf(level, i + k % 3 - 1, j + k / 3 - 1, qn, qw);
                for (int m = 0; m < np; ++m) {
                    if (pw[m] == 0) continue;
                    const double left = pw[m] * a;
                    // One term of the triple product: row parent's weight times coupling times
                    // column parent's weight. Weights 0.5 and 0.25 around a coupling of -1 add
                    // -0.125. Parents of neighbouring nodes are at most one coarse step apart in
                    // each direction, so the slot always exists.
                    for (int n = 0; n < nq; ++n)
                        if (qw[n] != 0)
                            coarse.coefficients[slotOf(qn[n] - pn[m])][pn[m]] += left * qw[n];
                }
            }
        }
    return coarse;
}

// The plain steps.

void Multigrid::SmoothForward(Level& level) const {
    WithUpdates(level.op, level.u, level.b, level.inverseDiagonal, [&](const auto& update) {
        for (int j = 0; j < level.op.rows; ++j)
            for (int p = level.op.Index(0, j), end = p + level.op.columns; p < end; ++p)
                update.Forward(p);
    });
}

// Weighted back to the symmetric rows, where the operator has them.
void Multigrid::Residual(Level& level) const {
    const GridRows rows(level.op);
    const double *u = level.u.data(), *b = level.b.data();
    double* r = level.residual.data();
    const bool weighted = !level.op.rowWeights.empty();
    level.op.ForEachUnknown([&](int p) {
        // Reads neighbours on all sides, so the forward sweep must have finished the whole grid.
        r[p] = b[p] - rows.Times(u, p);
        if (weighted) r[p] *= rows.Weight(p);
    });
}

void Multigrid::Restrict(const Level& fine, Level& coarse) const {
    // RestrictRow only adds, so the last cycle's right side has to be cleared first.
    std::fill(coarse.b.begin(), coarse.b.end(), 0.0);
    const double* r = fine.residual.data();
    for (int j = 0; j < fine.op.rows; ++j)
        RestrictRow(fine, j, coarse.b.data(), [&](int p) { return r[p]; });
}

void Multigrid::SolveCoarsest() {
    Level& level = levels_.back();
    for (std::size_t row = 0; row < coarsestNodes_.size(); ++row)
        coarsestRight_[row] = level.b[coarsestNodes_[row]];
    // The vector goes in as the right side and comes out as the solution, in coarsestNodes_ order
    // both times.
    coarsest_.Solve(coarsestRight_);
    for (std::size_t row = 0; row < coarsestNodes_.size(); ++row)
        level.u[coarsestNodes_[row]] = coarsestRight_[row];
}

void Multigrid::Prolong(Level& fine, const Level& coarse) const {
    for (int j = 0; j < fine.op.rows; ++j) ProlongRow(fine, j, coarse.u.data(), fine.u.data());
}

void Multigrid::SmoothBackward(Level& level) const {
    WithUpdates(level.op, level.u, level.b, level.inverseDiagonal, [&](const auto& update) {
        // Visits the nodes in exactly the reverse of SmoothForward's order.
        for (int j = level.op.rows - 1; j >= 0; --j)
            for (int p = level.op.Index(level.op.columns - 1, j), end = p - level.op.columns;
                 p > end; --p)
                update.Backward(p);
    });
}

void Multigrid::PlainCycle(std::size_t depth) {
    if (depth + 1 == levels_.size()) {
        SolveCoarsest();
        return;
    }
    Level& fine = levels_[depth];
    Level& coarse = levels_[depth + 1];
    SmoothForward(fine);
    Residual(fine);
    Restrict(fine, coarse);
    // Expects the right side in coarse.b and leaves the solution in coarse.u for Prolong.
    PlainCycle(depth + 1);
    Prolong(fine, coarse);
    SmoothBackward(fine);
}

// The fused steps.

// Two rows at a time, the second a node behind the first: each node waits on its neighbour
// in the row and the one above (below, backward), so the two rows' chains run side by side
// in the processor, and every node sees what it would see in row order.
template <class RowHook>
void Multigrid::FusedForward(Level& level, RowHook hook) const {
    const GridOperator& op = level.op;
    WithUpdates(level.op, level.u, level.b, level.inverseDiagonal, [&](const auto& update) {
        const int last = op.columns - 1;
        int j = 0;
        for (; j + 1 < op.rows; j += 2) {
            const int p = op.Index(0, j), below = p + op.stride;
            update.Forward(p);
            for (int i = 1; i <= last; ++i) {
                update.Forward(p + i);
                // Node i - 1 of the lower row reads node i of the upper row as its top right
                // neighbour on a nine-point grid, so this must follow the update above, and the
                // lag cannot be less than one node.
                update.Forward(below + i - 1);
            }
            update.Forward(below + last);
            // The hooks run only once both rows are complete, in row order, so that whatever they
            // add up is added in the same order as in a pass row by row.
            hook(j);
            hook(j + 1);
        }
        // An odd number of rows leaves the last one unpaired: 5 rows go as 0 and 1, 2 and 3, then
        // 4.
        if (j < op.rows) {
            for (int i = 0, p = op.Index(0, j); i <= last; ++i) update.Forward(p + i);
            hook(j);
        }
    });
}

template <class RowHook>
void Multigrid::FusedBackward(Level& level, RowHook hook) const {
    const GridOperator& op = level.op;
    WithUpdates(level.op, level.u, level.b, level.inverseDiagonal, [&](const auto& update) {
        const int last = op.columns - 1;
        int j = op.rows - 1;
        for (; j >= 1; j -= 2) {
            // Both hooks come before either row is swept. Together they correct rows j - 1 and j -
            // 2, and the sweep of row j - 1 reads row j - 2 above it.
            hook(j);
            hook(j - 1);
            const int p = op.Index(0, j), above = p - op.stride;
            update.Backward(p + last);
            for (int i = last - 1; i >= 0; --i) {
                update.Backward(p + i);
                // Node i + 1 of the upper row reads node i of the lower row as its bottom left
                // neighbour, the mirror image of the forward sweep's lag.
                update.Backward(above + i + 1);
            }
            update.Backward(above);
        }
        // j ends at 0 for an odd number of rows and at -1 for an even one, where nothing is left
        // over.
        if (j == 0) {
            hook(0);
            for (int i = last, p = op.Index(0, 0); i >= 0; --i) update.Backward(p + i);
        }
    });
}

template <class F>
[[gnu::always_inline]] inline void Multigrid::ForRowParents(const Level& fine, int j, F&& f) {
    const GridOperator& op = fine.op;
    const bool oddY = fine.halveY && j % 2;
    const int base = fine.CoarseIndex(0, fine.halveY ? j / 2 : j);
    for (int i = 0, p = op.Index(0, j); i < op.columns; ++i, ++p) {
        if (!op.active[p]) continue;
        int node[4];
        const double* weight;
        const int n = CellParents(fine, base + (fine.halveX ? i / 2 : i), fine.halveX && i % 2,
                                  oddY, node, weight);
        f(p, node, weight, n);
    }
}

template <class Value>
void Multigrid::RestrictRow(const Level& fine, int j, double* coarse, Value value) const {
    ForRowParents(fine, j, [&](int p, const int* node, const double* weight, int n) {
        const double r = value(p);
        // Uses the same nodes and weights as ProlongRow with the roles of source and target
        // exchanged, which makes it the exact transpose.
        for (int m = 0; m < n; ++m) coarse[node[m]] += weight[m] * r;
    });
}

void Multigrid::ProlongRow(const Level& fine, int j, const double* coarse, double* target) const {
    ForRowParents(fine, j, [&](int p, const int* node, const double* weight, int n) {
        // The parents' shares are summed before the one addition to the target; adding them singly
        // would round differently.
        double correction = 0;
        for (int m = 0; m < n; ++m) correction += weight[m] * coarse[node[m]];
        target[p] += correction;
    });
}

// PlainCycle's steps, each row's residual restricted once the sweep has passed the row
// below it, each row's correction added just before the sweep back needs it.
void Multigrid::FusedCycle(std::size_t depth) {
    if (depth + 1 == levels_.size()) {
        SolveCoarsest();
        return;
    }
    Level& fine = levels_[depth];
    Level& coarse = levels_[depth + 1];
    const int rows = fine.op.rows;
    // Has to happen before the forward sweep, whose hooks already add into this array.
    std::fill(coarse.b.begin(), coarse.b.end(), 0.0);
    const GridRows row(fine.op);
    const double *u = fine.u.data(), *b = fine.b.data();
    ForKind(row, [&]<bool kNine>() {
        const bool weighted = !fine.op.rowWeights.empty();
        auto residual = [&](int p) {
            double r = b[p] - row.Times<kNine>(u, p);
            if (weighted) r *= row.Weight(p);
            return r;
        };
        FusedForward(fine, [&](int j) {
            // The residual of row j - 1 reads row j, so it waits until that row is swept. The last
            // row has nothing below it and is restricted in the same call as the row before it.
            if (j > 0) RestrictRow(fine, j - 1, coarse.b.data(), residual);
            if (j == rows - 1) RestrictRow(fine, j, coarse.b.data(), residual);
        });
    });
    FusedCycle(depth + 1);
    FusedBackward(fine, [&](int j) {
        // The first hook call, for the last row, corrects that row and the one above; each later
        // call corrects one more row up. Each row thus gets its correction once, before any update
        // reads it.
        if (j == rows - 1) ProlongRow(fine, j, coarse.u.data(), fine.u.data());
        if (j > 0) ProlongRow(fine, j - 1, coarse.u.data(), fine.u.data());
    });
}

void Multigrid::Apply(NodeValues& in, NodeValues& out) {
    Level& top = levels_.front();
    // The caller's array is lent by a swap, without copying, so it must have the operator's
    // Size(). The cycle only reads it, and the second swap returns it unchanged.
    std::swap(top.b, in);
    if (steps_ == CycleSteps::Fused)
        FusedCycle(0);
    else
        PlainCycle(0);
    std::swap(top.b, in);
    // The array that arrives as `out` becomes the finest level's u for the next cycle, so it must
    // have the grid's size as well. Only active nodes are written, so the other entries of the
    // result are those the array already had.
    std::swap(out, top.u);
}

double LargestResidual(const GridOperator& op, const NodeValues& u, const NodeValues& b) {
    const GridRows rows(op);
    double largest = 0;
    // Row weights are not applied here, unlike in Residual. With no active node the result is 0.
    op.ForEachUnknown(
        [&](int p) { largest = std::max(largest, std::fabs(b[p] - rows.Times(u.data(), p))); });
    return largest;
}
