#include "multigrid.h"

#include <algorithm>
#include <cmath>

namespace {

struct Parent {
    int index;
    double weight;
};

// The coarse nodes that a fine node's value is interpolated from, along one axis.
int Parents(int i, bool halve, Parent out[2]) {
    if (!halve) {
        out[0] = {i, 1};
        return 1;
    }
    if (i % 2 == 0) {
        out[0] = {i / 2, 1};
        return 1;
    }
    out[0] = {i / 2, 0.5};
    out[1] = {i / 2 + 1, 0.5};
    return 2;
}

struct Parents1D {
    int count;
    Parent parent[2];
};

std::vector<Parents1D> AxisParents(int nodes, bool halve) {
    std::vector<Parents1D> parents(nodes);
    for (int i = 0; i < nodes; ++i) parents[i].count = Parents(i, halve, parents[i].parent);
    return parents;
}

constexpr int kMaxCycles = 200;

std::array<int, 9> Offsets(int stride) {
    return {-stride - 1, -stride, -stride + 1, -1, 0, 1, stride - 1, stride, stride + 1};
}

// A row's coefficients as plain pointers: the four arms of the finest grid's stencils with a
// unit diagonal, or all nine of a coarse grid's. The sweeps are instantiated for either kind
// of grid (kNine), so that no node pays for a test of the kind.
struct Row {
    explicit Row(const GridOperator& op) : stride(op.stride) {
        for (int k = 0; k < 9; ++k)
            a[k] = op.coefficients[k].empty() ? nullptr : op.coefficients[k].data();
        ninePoint = a[0] || a[2] || a[6] || a[8] || a[4];
    }
    // sum over k != 4 of a_k u_(p + offset_k), in the order of k.
    template <bool kNine>
    double Neighbours(const double* u, int p) const {
        if constexpr (!kNine)
            return a[1][p] * u[p - stride] + a[3][p] * u[p - 1] + a[5][p] * u[p + 1] +
                   a[7][p] * u[p + stride];
        else
            return a[0][p] * u[p - stride - 1] + a[1][p] * u[p - stride] +
                   a[2][p] * u[p - stride + 1] + a[3][p] * u[p - 1] + a[5][p] * u[p + 1] +
                   a[6][p] * u[p + stride - 1] + a[7][p] * u[p + stride] +
                   a[8][p] * u[p + stride + 1];
    }
    // The sweeps' updates, each with the neighbour just updated added last, so that one
    // node waits on the one before it for a product and a difference only. Forward from
    // zero, the only neighbours set are the row above and the node to the left; backward,
    // the node to the right is the one just updated.
    template <bool kNine>
    double ForwardFromZero(const double* u, const double* b, int p) const {
        if constexpr (!kNine)
            return (b[p] - a[1][p] * u[p - stride]) - a[3][p] * u[p - 1];
        else
            return (b[p] - (a[0][p] * u[p - stride - 1] + a[1][p] * u[p - stride] +
                            a[2][p] * u[p - stride + 1])) -
                   a[3][p] * u[p - 1];
    }
    template <bool kNine>
    double Backward(const double* u, const double* b, int p) const {
        if constexpr (!kNine)
            return (b[p] -
                    (a[1][p] * u[p - stride] + a[3][p] * u[p - 1] + a[7][p] * u[p + stride])) -
                   a[5][p] * u[p + 1];
        else
            return (b[p] - (a[0][p] * u[p - stride - 1] + a[1][p] * u[p - stride] +
                            a[2][p] * u[p - stride + 1] + a[3][p] * u[p - 1] +
                            a[6][p] * u[p + stride - 1] + a[7][p] * u[p + stride] +
                            a[8][p] * u[p + stride + 1])) -
                   a[5][p] * u[p + 1];
    }
    double Diagonal(int p) const { return a[4] ? a[4][p] : 1; }
    template <bool kNine>
    double Times(const double* u, int p) const {
        return Diagonal(p) * u[p] + Neighbours<kNine>(u, p);
    }
    double Times(const double* u, int p) const {
        return ninePoint ? Times<true>(u, p) : Times<false>(u, p);
    }

    const double* a[9];
    int stride;
    bool ninePoint;
};

// Calls f.template operator()<kNine>() for the row's kind of grid.
template <class F>
void ForKind(const Row& row, F&& f) {
    if (row.ninePoint)
        f.template operator()<true>();
    else
        f.template operator()<false>();
}

}  // namespace

GridOperator::GridOperator(int columns, int rows)
    : columns(columns),
      rows(rows),
      stride(columns + 2),
      active(static_cast<std::size_t>(columns + 2) * (rows + 2), 0) {}

Multigrid::Multigrid(GridOperator fine) {
    for (int j = 0; j < fine.rows; ++j)
        for (int i = 0; i < fine.columns; ++i)
            if (fine.active[fine.Index(i, j)]) activeNodes_.push_back(fine.Index(i, j));
    levels_.emplace_back(std::move(fine));
    while (levels_.back().op.columns > 3 || levels_.back().op.rows > 3) {
        Level& last = levels_.back();
        last.halveX = last.op.columns > 3;
        last.halveY = last.op.rows > 3;
        GridOperator next = Coarsen(last);
        levels_.emplace_back(std::move(next));
    }
    for (std::size_t depth = 0; depth + 1 < levels_.size(); ++depth) {
        Level& level = levels_[depth];
        const int coarseStride = levels_[depth + 1].op.stride;
        auto axis = [](int nodes, bool halve, int step) {
            std::vector<Parents> parents(nodes);
            for (int i = 0; i < nodes; ++i) {
                Parent found[2];
                parents[i].count = ::Parents(i, halve, found);
                for (int n = 0; n < parents[i].count; ++n) {
                    parents[i].offset[n] = (found[n].index + 1) * step;
                    parents[i].weight[n] = found[n].weight;
                }
            }
            return parents;
        };
        level.parentsX = axis(level.op.columns, level.halveX, 1);
        level.parentsY = axis(level.op.rows, level.halveY, coarseStride);
    }
    for (Level& level : levels_) {
        level.u.assign(level.op.Size(), 0);
        // The finest level's right side is lent by Solve for each cycle.
        if (&level != &levels_.front()) level.b.assign(level.op.Size(), 0);
        const auto& diagonal = level.op.coefficients[4];
        if (diagonal.empty()) continue;  // a unit diagonal
        level.inverseDiagonal.assign(level.op.Size(), 0);
        for (std::size_t p = 0; p < level.op.Size(); ++p)
            if (diagonal[p] != 0) level.inverseDiagonal[p] = 1 / diagonal[p];
    }

    // Gaussian elimination with partial pivoting on the coarsest grid's active nodes.
    const GridOperator& coarsest = levels_.back().op;
    for (int j = 0; j < coarsest.rows; ++j)
        for (int i = 0; i < coarsest.columns; ++i)
            if (coarsest.active[coarsest.Index(i, j)])
                coarsestNodes_.push_back(coarsest.Index(i, j));
    const int n = static_cast<int>(coarsestNodes_.size());
    const auto offsets = Offsets(coarsest.stride);
    coarsestLu_.assign(static_cast<std::size_t>(n) * n, 0);
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col)
            for (int k = 0; k < 9; ++k) {
                if (offsets[k] != coarsestNodes_[col] - coarsestNodes_[row]) continue;
                const auto& a = coarsest.coefficients[k];
                coarsestLu_[row * n + col] = a.empty() ? (k == 4 ? 1 : 0) : a[coarsestNodes_[row]];
            }
    coarsestOrder_.resize(n);
    for (int row = 0; row < n; ++row) coarsestOrder_[row] = row;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::fabs(coarsestLu_[row * n + col]) > std::fabs(coarsestLu_[pivot * n + col]))
                pivot = row;
        if (pivot != col) {
            for (int k = 0; k < n; ++k)
                std::swap(coarsestLu_[pivot * n + k], coarsestLu_[col * n + k]);
            std::swap(coarsestOrder_[pivot], coarsestOrder_[col]);
        }
        const double diagonal = coarsestLu_[col * n + col];
        if (diagonal == 0) continue;
        for (int row = col + 1; row < n; ++row) {
            const double factor = coarsestLu_[row * n + col] / diagonal;
            coarsestLu_[row * n + col] = factor;
            for (int k = col + 1; k < n; ++k)
                coarsestLu_[row * n + k] -= factor * coarsestLu_[col * n + k];
        }
    }
}

GridOperator Multigrid::Coarsen(const Level& level) {
    const GridOperator& fine = level.op;
    GridOperator coarse(level.halveX ? fine.columns / 2 + 1 : fine.columns,
                        level.halveY ? fine.rows / 2 + 1 : fine.rows);
    for (auto& a : coarse.coefficients) a.assign(coarse.Size(), 0);
    // The finest grid's rows name only their four arms, with a unit diagonal.
    const auto offsets = Offsets(fine.stride);
    const std::vector<Parents1D> alongX = AxisParents(fine.columns, level.halveX);
    const std::vector<Parents1D> alongY = AxisParents(fine.rows, level.halveY);
    for (int j = 0; j < fine.rows; ++j)
        for (int i = 0; i < fine.columns; ++i) {
            const int p = fine.Index(i, j);
            if (!fine.active[p]) continue;
            const Parent *pi = alongX[i].parent, *pj = alongY[j].parent;
            const int ni = alongX[i].count, nj = alongY[j].count;
            for (int y = 0; y < nj; ++y)
                for (int x = 0; x < ni; ++x)
                    coarse.active[coarse.Index(pi[x].index, pj[y].index)] = 1;
            for (int k = 0; k < 9; ++k) {
                const auto& column = fine.coefficients[k];
                const double a = column.empty() ? (k == 4 ? 1 : 0) : column[p];
                if (a == 0 || !fine.active[p + offsets[k]]) continue;
                // An active neighbour lies inside the grid.
                const Parents1D& alongQi = alongX[i + k % 3 - 1];
                const Parents1D& alongQj = alongY[j + k / 3 - 1];
                const Parent *qi = alongQi.parent, *qj = alongQj.parent;
                const int mi = alongQi.count, mj = alongQj.count;
                for (int y = 0; y < nj; ++y)
                    for (int x = 0; x < ni; ++x) {
                        const int row = coarse.Index(pi[x].index, pj[y].index);
                        const double left = pi[x].weight * pj[y].weight * a;
                        for (int v = 0; v < mj; ++v)
                            for (int w = 0; w < mi; ++w) {
                                const int slot = (qi[w].index - pi[x].index + 1) +
                                                 3 * (qj[v].index - pj[y].index + 1);
                                coarse.coefficients[slot][row] +=
                                    left * (qi[w].weight * qj[v].weight);
                            }
                    }
            }
        }
    return coarse;
}

void Multigrid::Smooth(Level& level, Sweep sweep) const {
    const GridOperator& op = level.op;
    const Row row(op);
    double* u = level.u.data();
    const double* b = level.b.data();
    const std::uint8_t* active = op.active.data();
    ForKind(row, [&]<bool kNine>() {
        auto store = [&](int p, double sum) {
            if constexpr (!kNine) {
                u[p] = sum;
            } else {
                // A product in place of a division: the sweep waits on it at every node.
                if (level.inverseDiagonal.empty()) {
                    u[p] = sum;
                } else if (const double inverse = level.inverseDiagonal[p]; inverse != 0) {
                    u[p] = sum * inverse;
                }
            }
        };
        if (sweep == Sweep::ForwardFromZero) {
            for (int j = 0; j < op.rows; ++j)
                for (int i = 0, p = op.Index(0, j); i < op.columns; ++i, ++p)
                    if (active[p]) store(p, row.ForwardFromZero<kNine>(u, b, p));
        } else {
            for (int j = op.rows - 1; j >= 0; --j)
                for (int i = op.columns - 1, p = op.Index(i, j); i >= 0; --i, --p)
                    if (active[p]) store(p, row.Backward<kNine>(u, b, p));
        }
    });
}

void Multigrid::SolveCoarsest() {
    Level& level = levels_.back();
    const int n = static_cast<int>(coarsestNodes_.size());
    std::vector<double> x(n);
    for (int row = 0; row < n; ++row) {
        double sum = level.b[coarsestNodes_[coarsestOrder_[row]]];
        for (int k = 0; k < row; ++k) sum -= coarsestLu_[row * n + k] * x[k];
        x[row] = sum;
    }
    for (int row = n - 1; row >= 0; --row) {
        double sum = x[row];
        for (int k = row + 1; k < n; ++k) sum -= coarsestLu_[row * n + k] * x[k];
        const double diagonal = coarsestLu_[row * n + row];
        x[row] = diagonal != 0 ? sum / diagonal : 0;
    }
    for (int row = 0; row < n; ++row) level.u[coarsestNodes_[row]] = x[row];
}

void Multigrid::Cycle(std::size_t depth) {
    if (depth + 1 == levels_.size()) {
        SolveCoarsest();
        return;
    }
    Level& fine = levels_[depth];
    Level& coarse = levels_[depth + 1];
    const GridOperator& op = fine.op;
    Smooth(fine, Sweep::ForwardFromZero);
    const Row row(op);
    std::fill(coarse.b.begin(), coarse.b.end(), 0.0);
    const std::vector<Multigrid::Parents>&px = fine.parentsX, &py = fine.parentsY;
    double* coarseB = coarse.b.data();
    ForKind(row, [&]<bool kNine>() {
        for (int j = 0; j < op.rows; ++j)
            for (int i = 0, p = op.Index(0, j); i < op.columns; ++i, ++p) {
                if (!op.active[p]) continue;
                const double r = fine.b[p] - row.Times<kNine>(fine.u.data(), p);
                for (int y = 0; y < py[j].count; ++y)
                    for (int x = 0; x < px[i].count; ++x)
                        coarseB[py[j].offset[y] + px[i].offset[x]] +=
                            px[i].weight[x] * py[j].weight[y] * r;
            }
    });
    Cycle(depth + 1);
    const double* coarseU = coarse.u.data();
    for (int j = 0; j < op.rows; ++j)
        for (int i = 0, p = op.Index(0, j); i < op.columns; ++i, ++p) {
            if (!op.active[p]) continue;
            double correction = 0;
            for (int y = 0; y < py[j].count; ++y)
                for (int x = 0; x < px[i].count; ++x)
                    correction += px[i].weight[x] * py[j].weight[y] *
                                  coarseU[py[j].offset[y] + px[i].offset[x]];
            fine.u[p] += correction;
        }
    Smooth(fine, Sweep::Backward);
}

double Multigrid::LargestResidual(const std::vector<double>& u,
                                  const std::vector<double>& b) const {
    const Row row(levels_.front().op);
    double largest = 0;
    for (int p : activeNodes_)
        largest = std::max(largest, std::fabs(b[p] - row.Times(u.data(), p)));
    return largest;
}

int Multigrid::Solve(std::vector<double>& x, const std::vector<double>& rhs, double tolerance) {
    Level& top = levels_.front();
    const std::size_t size = top.op.Size();
    const Row row(top.op);
    int cycles = 0;
    // One V-cycle from zero on `in`, lent to the finest level for the while.
    auto precondition = [&](std::vector<double>& in, std::vector<double>& out) {
        std::swap(top.b, in);
        Cycle(0);
        std::swap(top.b, in);
        std::swap(out, top.u);
        ++cycles;
    };
    auto dot = [&](const std::vector<double>& a, const std::vector<double>& c) {
        double sum = 0;
        for (int p : activeNodes_) sum += a[p] * c[p];
        return sum;
    };
    auto largest = [&](const std::vector<double>& a) {
        double m = 0;
        for (int p : activeNodes_) m = std::max(m, std::fabs(a[p]));
        return m;
    };
    auto residual = [&](std::vector<double>& r) {
        for (int p : activeNodes_) r[p] = rhs[p] - row.Times(x.data(), p);
    };

    // BiCGSTAB, preconditioned on the right by one V-cycle, restarted from the true residual
    // whenever its own recurrence says it is done or breaks down. The products and the
    // largest residual are summed in the passes that make their vectors.
    for (auto& w : work_) w.assign(size, 0);
    auto& [r, rHat, direction, v, y, t] = work_;
    residual(r);
    double best = largest(r);
    while (best > tolerance && cycles < kMaxCycles) {
        rHat = r;
        double rho = 1, alpha = 1, omega = 1, rhoNext = dot(rHat, r);
        std::fill(direction.begin(), direction.end(), 0.0);
        std::fill(v.begin(), v.end(), 0.0);
        while (cycles < kMaxCycles) {
            if (rhoNext == 0 || omega == 0) break;
            const double beta = (rhoNext / rho) * (alpha / omega);
            rho = rhoNext;
            for (int p : activeNodes_) direction[p] = r[p] + beta * (direction[p] - omega * v[p]);
            precondition(direction, y);
            double rHatV = 0;
            for (int p : activeNodes_) {
                v[p] = row.Times(y.data(), p);
                rHatV += rHat[p] * v[p];
            }
            if (rHatV == 0) break;
            alpha = rho / rHatV;
            double largestR = 0;
            for (int p : activeNodes_) {
                x[p] += alpha * y[p];
                r[p] -= alpha * v[p];
                largestR = std::max(largestR, std::fabs(r[p]));
            }
            if (largestR <= tolerance) break;
            precondition(r, y);
            double tt = 0, tr = 0;
            for (int p : activeNodes_) {
                t[p] = row.Times(y.data(), p);
                tt += t[p] * t[p];
                tr += t[p] * r[p];
            }
            omega = tt != 0 ? tr / tt : 0;
            largestR = 0;
            rhoNext = 0;
            for (int p : activeNodes_) {
                x[p] += omega * y[p];
                r[p] -= omega * t[p];
                largestR = std::max(largestR, std::fabs(r[p]));
                rhoNext += rHat[p] * r[p];
            }
            if (largestR <= tolerance) break;
        }
        residual(r);
        const double now = largest(r);
        if (now >= best) break;  // round-off: the recurrence no longer improves the iterate
        best = now;
    }
    return cycles;
}
