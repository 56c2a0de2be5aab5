#include "multigrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "bicgstab.h"
#include "densesolve.h"

namespace {

// The bare 5-point Laplacian on columns x rows unknowns, each row divided by its diagonal;
// the nodes beyond the grid are held at 0 (they are no unknowns).
GridOperator FivePoint(int columns, int rows) {
    GridOperator op(columns, rows);
    for (int k : {1, 3, 5, 7}) op.coefficients[k].assign(op.Size(), 0);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const int p = op.Index(i, j);
            op.active[p] = 1;
            for (int k : {1, 3, 5, 7}) op.coefficients[k][p] = -0.25;
        }
    return op;
}

// A grid like a layout's: mostly plain rows, a few of random positive couplings (a cut
// cell's), holes that are no unknowns, and each row's own symmetric weight.
GridOperator RandomGrid(int columns, int rows, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    GridOperator op = FivePoint(columns, rows);
    op.rowWeights.assign(op.Size(), 4);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const int p = op.Index(i, j);
            const double draw = unit(random);
            if (draw < 0.05) {
                op.active[p] = 0;
            } else if (draw < 0.3) {
                double w[4], sum = 0;
                for (double& x : w) sum += x = 0.05 + unit(random);
                const double leak = unit(random) < 0.3 ? unit(random) : 0;  // to a conductor
                sum += leak;
                int n = 0;
                for (int k : {1, 3, 5, 7}) op.coefficients[k][p] = -w[n++] / sum;
                op.rowWeights[p] = sum;
            }
        }
    // No coupling into a hole.
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const int p = op.Index(i, j);
            const int offsets[4] = {-op.stride, -1, 1, op.stride};
            int n = 0;
            for (int k : {1, 3, 5, 7})
                if (!op.active[p + offsets[n++]]) op.coefficients[k][p] = 0;
        }
    return op;
}

NodeValues RandomValues(const GridOperator& op, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1, 1);
    NodeValues v(op.Size(), 0);
    op.ForEachUnknown([&](int p) { v[p] = value(random); });
    return v;
}

double Norm(const GridOperator& op, const NodeValues& v) {
    double sum = 0;
    op.ForEachUnknown([&](int p) { sum += v[p] * v[p]; });
    return std::sqrt(sum);
}

bool SameBits(const NodeValues& a, const NodeValues& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct GridCase {
    const char* name;
    int columns, rows;
    unsigned seed;  // 0: the bare five-point operator
};

constexpr GridCase kGrids[] = {
    {"FivePoint64", 64, 64, 0},     {"FivePoint37x18", 37, 18, 0}, {"Random65x33", 65, 33, 1},
    {"Random100x7", 100, 7, 2},     {"Random2x2", 2, 2, 3},        {"Random1x40", 1, 40, 4},
    {"Random129x130", 129, 130, 5},
};

GridOperator GridOf(const GridCase& c) {
    return c.seed ? RandomGrid(c.columns, c.rows, c.seed) : FivePoint(c.columns, c.rows);
}

// The fused cycle is the plain steps in fewer passes: it must give their very bits, one
// V-cycle and a whole BiCGSTAB solve alike, with either interpolation.
TEST(Multigrid, FusedStepsGiveThePlainStepsBits) {
    for (const GridCase& c : kGrids)
        for (auto interpolation :
             {Multigrid::Interpolation::OperatorDependent, Multigrid::Interpolation::Bilinear}) {
            SCOPED_TRACE(c.name);
            const GridOperator op = GridOf(c);
            Multigrid fused(op, interpolation, Multigrid::CycleSteps::Fused);
            Multigrid plain(op, interpolation, Multigrid::CycleSteps::Plain);
            NodeValues b = RandomValues(op, 7), fusedOut(op.Size()), plainOut(op.Size());
            fused.Apply(b, fusedOut);
            plain.Apply(b, plainOut);
            EXPECT_TRUE(SameBits(fusedOut, plainOut));
            EXPECT_GT(Norm(op, fusedOut), 0);

            NodeValues fusedU(op.Size(), 0), plainU(op.Size(), 0);
            BicgstabVectors work;
            const int fusedCycles =
                SolveBicgstab(GridRows(fused.Operator()), fused, fusedU, b, 1e-12, 100, work);
            const int plainCycles =
                SolveBicgstab(GridRows(plain.Operator()), plain, plainU, b, 1e-12, 100, work);
            EXPECT_EQ(fusedCycles, plainCycles);
            EXPECT_TRUE(SameBits(fusedU, plainU));
        }
}

// The V-cycle alone, as a stationary iteration u <- u + M (b - A u) on the bare 5-point
// operator: the residual's factor per cycle, after two cycles that settle its shape. It
// must not grow with the grid, and a change that slows the cycle fails here before the
// benchmark sees it.
TEST(Multigrid, AVCycleOnTheBareFivePointOperatorCutsTheResidualByItsFactor) {
    struct FactorCase {
        int columns, rows;
    };
    // Measured: 0.1752, 0.1784, 0.1777, 0.1777, 0.1768 (the 2-norm of the residual).
    constexpr FactorCase kCases[] = {{31, 31}, {64, 64}, {127, 127}, {255, 255}, {200, 50}};
    for (const FactorCase& c : kCases) {
        const GridOperator op = FivePoint(c.columns, c.rows);
        Multigrid multigrid(op);
        const GridRows rows(multigrid.Operator());
        NodeValues u = RandomValues(op, 11), b(op.Size(), 0), r(op.Size(), 0), e(op.Size(), 0);
        auto residual = [&] {
            op.ForEachUnknown([&](int p) { r[p] = b[p] - rows.Times(u.data(), p); });
            return Norm(op, r);
        };
        double norms[12];
        for (double& norm : norms) {
            norm = residual();
            multigrid.Apply(r, e);
            op.ForEachUnknown([&](int p) { u[p] += e[p]; });
        }
        const double factor = std::pow(norms[11] / norms[2], 1.0 / 9);
        std::printf("%d x %d: %.4f per V-cycle\n", c.columns, c.rows, factor);
        EXPECT_LE(factor, 0.19) << c.columns << " x " << c.rows;
    }
}

// Any preconditioner serves the Krylov method: none at all, or the multigrid, reach the
// direct solve's answer, the multigrid in a few cycles.
TEST(Bicgstab, TakesAnyPreconditionerAndMeetsTheDirectSolve) {
    struct Identity {
        void Apply(const NodeValues& in, NodeValues& out) const { out = in; }
    };
    const GridOperator op = RandomGrid(17, 13, 9);
    Multigrid multigrid(op);
    const GridRows rows(multigrid.Operator());
    const NodeValues b = RandomValues(op, 5);

    std::vector<int> unknowns;
    op.ForEachUnknown([&](int p) { unknowns.push_back(p); });
    const int n = static_cast<int>(unknowns.size());
    std::vector<double> matrix(static_cast<std::size_t>(n) * n, 0), direct(n);
    for (int row = 0; row < n; ++row) {
        NodeValues unit(op.Size(), 0);
        for (int col = 0; col < n; ++col) {
            unit[unknowns[col]] = 1;
            matrix[row * n + col] = rows.Times(unit.data(), unknowns[row]);
            unit[unknowns[col]] = 0;
        }
        direct[row] = b[unknowns[row]];
    }
    const DenseLu lu(std::move(matrix), n);
    ASSERT_FALSE(lu.Singular());
    lu.Solve(direct);

    BicgstabVectors work;
    Identity identity;
    NodeValues plainU(op.Size(), 0), multigridU(op.Size(), 0);
    const int plainSteps = SolveBicgstab(rows, identity, plainU, b, 1e-13, 1000, work);
    const int cycles = SolveBicgstab(rows, multigrid, multigridU, b, 1e-13, 1000, work);
    double worst = 0;
    for (int k = 0; k < n; ++k)
        worst = std::max({worst, std::fabs(plainU[unknowns[k]] - direct[k]),
                          std::fabs(multigridU[unknowns[k]] - direct[k])});
    std::printf("unpreconditioned: %d steps, multigrid: %d cycles, worst %.2g\n", plainSteps,
                cycles, worst);
    EXPECT_LE(worst, 1e-11);
    EXPECT_LT(cycles, plainSteps / 4);
    EXPECT_LE(LargestResidual(op, multigridU, b), 1e-13);
}

TEST(DenseLu, PivotsAndTellsASingularMatrix) {
    // The first pivot is 0: solvable only with a row exchange.
    const DenseLu pivoted({0, 2, 1, 3, 1, 0, 1, 1, 1}, 3);
    EXPECT_FALSE(pivoted.Singular());
    std::vector<double> x = {7, 5, 6};  // the rows times (1, 2, 3)
    pivoted.Solve(x);
    EXPECT_NEAR(x[0], 1, 1e-15);
    EXPECT_NEAR(x[1], 2, 1e-15);
    EXPECT_NEAR(x[2], 3, 1e-15);
    EXPECT_TRUE(DenseLu({1, 2, 2, 4}, 2).Singular());
    EXPECT_TRUE(DenseLu({0, 0, 0, 1}, 2).Singular());
}

}  // namespace
