#include "layoutsolution.h"

#include <gtest/gtest.h>

#include <Eigen/SparseLU>
#include <cmath>
#include <map>

#include "layoutfixtures.h"
#include "maximumprinciple.h"
#include "sparsesystem.h"
#include "tankseries.h"

namespace {

// The coax: a disc of radius 10 at 100 V, centred a fraction of a pixel off the grid, in a
// ring from 60 px at 0 V.
constexpr double kCx = 75.37, kCy = 75.61;

double CoaxLog(double r) { return 100 * std::log(r / 60) / std::log(10.0 / 60); }

ElectrodeLayout Coax() {
    ElectrodeLayout layout = InsulatedTank(150, 150);
    layout.electrodes = {DiscElectrode(kCx, kCy, 10, 100), RingElectrode(kCx, kCy, 60, 70, 0)};
    return layout;
}

// Deterministic points spread over the annulus between radii lo and hi.
template <class F>
void ForPointsBetween(double lo, double hi, int count, F&& f) {
    for (int k = 0; k < count; ++k) {
        const double r =
            lo + (hi - lo) * (k * 0.6180339887498949 - std::floor(k * 0.6180339887498949));
        const double angle = k * 2.399963229728653;
        f(kCx + r * std::cos(angle), kCy + r * std::sin(angle), r);
    }
}

TEST(LayoutSolution, CoaxFollowsTheLogarithm) {
    const LayoutSolution solution = SolveLayout(Coax());
    // Measured: 0.012 V at worst at the grid points, 0.012 V at the real points (the
    // staircase of nodes alone is 3.1 V off).
    double worst = 0;
    int checked = 0;
    for (int j = 0; j <= 150; ++j)
        for (int i = 0; i <= 150; ++i) {
            const double r = std::hypot(i - kCx, j - kCy);
            if (r <= 10 || r >= 60) continue;
            worst = std::max(worst, std::fabs(solution.NodePotential(i, j) - CoaxLog(r)));
            ++checked;
        }
    EXPECT_GT(checked, 10000);
    EXPECT_LE(worst, 0.02);
    double worstBetween = 0;
    ForPointsBetween(10, 60, 5000, [&](double x, double y, double r) {
        worstBetween = std::max(worstBetween, std::fabs(solution.Potential(x, y) - CoaxLog(r)));
    });
    EXPECT_LE(worstBetween, 0.05);
    // The field lines' gradient: dV/dr = 100 / (r ln(10/60)) along the radius, none across.
    double worstGradient = 0;
    ForPointsBetween(10.01, 59.99, 5000, [&](double x, double y, double r) {
        const LayoutGradient g = solution.Gradient(x, y);
        const double radial = 100 / (r * std::log(10.0 / 60));
        worstGradient = std::max(worstGradient, std::hypot(g.dVdx - radial * (x - kCx) / r,
                                                           g.dVdy - radial * (y - kCy) / r));
    });
    // Measured: 0.0079 V/px at worst, where the field is 5.6 V/px at the disc.
    EXPECT_LE(worstGradient, 0.05);
    std::printf("coax: gradient off by %.2g V/px at worst\n", worstGradient);
    std::printf("coax: worst %.2g V at grid points, %.2g V between\n", worst, worstBetween);
    EXPECT_EQ(solution.Potential(kCx + 3, kCy), 100);
    EXPECT_EQ(solution.NodePotential(75, 75), 100);
    EXPECT_EQ(solution.Potential(kCx + 65, kCy), 0);
    ExpectMaximumPrinciple(solution, 2000);
}

TEST(LayoutSolution, FloatingRingCarriesNoNetCurrent) {
    ElectrodeLayout layout = Coax();
    layout.electrodes.push_back(RingElectrode(kCx, kCy, 30, 34, std::nullopt));
    const LayoutSolution solution = SolveLayout(layout);
    // Between the disc and the floating ring, and between it and the outer ring, the
    // logarithms carry the same current: V = 100 ln(60/34) / ln(3 * 60/34).
    const double floating = 100 * std::log(60 / 34.0) / std::log(3 * 60 / 34.0);
    const int ring = 2;
    ASSERT_FALSE(solution.Problem().conductors[ring].volts);
    // Measured: 0.00045 V off, the grid points 0.012 V at worst.
    EXPECT_NEAR(solution.ConductorVolts()[ring], floating, 0.02);
    EXPECT_NEAR(solution.NetCurrent(ring), 0, 1e-9);
    std::printf("floating ring: %.6f V, closed form %.6f V\n", solution.ConductorVolts()[ring],
                floating);
    const double slope = (floating - 100) / std::log(3.0);
    double worst = 0;
    for (int j = 0; j <= 150; ++j)
        for (int i = 0; i <= 150; ++i) {
            const double r = std::hypot(i - kCx, j - kCy);
            if (r <= 10 || r >= 60 || (r >= 30 && r <= 34)) continue;
            const double exact = r < 30 ? 100 + slope * std::log(r / 10) : slope * std::log(r / 60);
            worst = std::max(worst, std::fabs(solution.NodePotential(i, j) - exact));
        }
    std::printf("floating ring: worst %.2g V at grid points\n", worst);
    EXPECT_LE(worst, 0.02);
    EXPECT_EQ(solution.NodePotential(static_cast<int>(kCx) + 32, static_cast<int>(kCy)),
              solution.ConductorVolts()[ring]);
    ExpectMaximumPrinciple(solution, 2000);
}

TEST(LayoutSolution, AWholePixelsPotentialIsTheMapsValue) {
    // A floating ring between two bars: beside the electrodes, the interpolation once gave
    // a whole pixel's probe 4.2e-6 V off its node's value.
    ElectrodeLayout layout = InsulatedTank(200, 200);
    layout.electrodes = {BarElectrode({20, 40}, {20, 160}, 4, 10),
                         BarElectrode({180, 40}, {180, 160}, 4, 0),
                         RingElectrode(100.3, 99.6, 30, 34, std::nullopt)};
    layout.insulators = {RectangleInsulator({90.5, 20.25}, {110, 40})};
    const LayoutSolution solution = SolveLayout(layout);
    for (int j = 0; j <= 200; ++j)
        for (int i = 0; i <= 200; ++i) {
            const double map = solution.NodePotential(i, j);
            if (!std::isnan(map)) {
                ASSERT_EQ(solution.Potential(i, j), map) << i << ", " << j;
            }
        }
    ExpectMaximumPrinciple(solution, 4000);
}

TEST(LayoutSolution, PlatesWithInsulatingWallsGiveALinearMap) {
    ElectrodeLayout layout = InsulatedTank(60, 40);
    layout.left = 10;
    layout.right = -5;
    const LayoutSolution solution = SolveLayout(layout);
    const auto linear = [](double x) { return 10 - 15 * x / 60; };
    for (int j = 0; j <= 40; ++j)
        for (int i = 0; i <= 60; ++i) ASSERT_NEAR(solution.NodePotential(i, j), linear(i), 1e-8);
    ExpectMaximumPrinciple(solution);
    for (double y : {0.0, 0.3, 17.5, 40.0})
        for (double x : {0.0, 0.45, 29.99, 59.7}) {
            EXPECT_NEAR(solution.Potential(x, y), linear(x), 1e-8) << x << ", " << y;
            EXPECT_NEAR(solution.Gradient(x, y).dVdx, -0.25, 1e-8) << x << ", " << y;
            EXPECT_NEAR(solution.Gradient(x, y).dVdy, 0, 1e-8) << x << ", " << y;
        }
}

TEST(LayoutSolution, FourPlatesMatchTheSeriesAwayFromTheCorners) {
    const ElectrodeLayout layout = PlateTank(150, 150, 100, 0, 0, 100);
    // Four hundred harmonics: with the default fifty, the series itself rings by 0.45 V one
    // pixel from a plate.
    const TankSeries series(TTankInput{150, 150, 100, 0, 0, 100, 100}, 400);
    const LayoutSolution solution = SolveLayout(layout);
    // Measured: 0.045 V at worst.
    double worst = 0;
    for (int j = 1; j < 150; ++j)
        for (int i = 1; i < 150; ++i) {
            if (std::hypot(std::min(i, 150 - i), std::min(j, 150 - j)) < 10) continue;
            const double exact = static_cast<double>(series.Potential(i, j));
            worst = std::max(worst, std::fabs(solution.NodePotential(i, j) - exact));
        }
    std::printf("four plates: worst %.3g V off the series\n", worst);
    ExpectMaximumPrinciple(solution);
    EXPECT_LE(worst, 0.05);
}

TEST(LayoutSolution, InsulatingDiscBendsAUniformField) {
    // Around an insulating disc of radius a in a field E along x, V = E x (1 + a^2 / r^2)
    // from its centre; the boundary is held there, node by node, as a conductor of its own.
    constexpr double kA = 15, kE = 0.8, kX = 50.3, kY = 49.6;
    const auto exact = [&](double x, double y) {
        const double dx = x - kX, dy = y - kY;
        return kE * dx * (1 + kA * kA / (dx * dx + dy * dy));
    };
    ElectrodeLayout layout = InsulatedTank(100, 100);
    layout.top = layout.right = layout.bottom = layout.left = 0.0;
    layout.insulators = {DiscInsulator(kX, kY, kA)};
    DiscreteProblem problem = BuildProblem(layout);
    const auto walls = problem.conductorOf;
    std::map<int, int> conductorOfNode;
    for (int node = 0; node < problem.columns * problem.rows; ++node) {
        if (problem.kinds[node] != NodeKind::Conductor) continue;
        const int i = node % problem.columns, j = node / problem.columns;
        conductorOfNode[node] = static_cast<int>(problem.conductors.size());
        problem.conductorOf[node] = conductorOfNode[node];
        problem.conductors.push_back({exact(i, j), {}});
        problem.conductorDefined.push_back(true);
        problem.contours.emplace_back();
    }
    for (int node = 0; node < problem.columns * problem.rows; ++node) {
        if (problem.stencilOf[node] < 0) continue;
        NodeStencil& stencil = problem.stencils[problem.stencilOf[node]];
        for (int a = 0; a < 4; ++a)
            if (stencil.arms[a].conductor >= 0)
                stencil.arms[a].conductor =
                    conductorOfNode.at(node + kArmDx[a] + kArmDy[a] * problem.columns);
    }
    const LayoutSolution solution = SolveProblem(layout, std::move(problem));
    // Measured: 0.0073 V at worst (0.0053 V with fitted rows at the edge, which could break
    // the maximum principle).
    double worst = 0;
    for (int j = 0; j <= 100; ++j)
        for (int i = 0; i <= 100; ++i)
            if (solution.Problem().kinds[solution.Problem().Node(i, j)] == NodeKind::Free)
                worst = std::max(worst, std::fabs(solution.NodePotential(i, j) - exact(i, j)));
    std::printf("insulating disc: worst %.3g V\n", worst);
    EXPECT_LE(worst, 0.02);
    EXPECT_TRUE(std::isnan(solution.NodePotential(50, 50)));
    EXPECT_EQ(solution.At(kX + 1, kY).kind, PointKind::Insulator);
    ExpectMaximumPrinciple(solution);
}

ElectrodeLayout Mirrored(ElectrodeLayout layout) {
    const double length = layout.length;
    const auto mirror = [&](auto& shape) {
        using Shape = std::decay_t<decltype(shape)>;
        if constexpr (std::is_same_v<Shape, BarShape> || std::is_same_v<Shape, RectangleShape>) {
            shape.from.x = length - shape.from.x;
            shape.to.x = length - shape.to.x;
        } else {
            shape.centre.x = length - shape.centre.x;
        }
    };
    for (Electrode& e : layout.electrodes) std::visit(mirror, e.shape);
    for (Insulator& s : layout.insulators) std::visit(mirror, s.shape);
    std::swap(layout.left, layout.right);
    return layout;
}

ElectrodeLayout Mixed() {
    ElectrodeLayout layout = InsulatedTank(90, 60);
    layout.left = 2;
    layout.electrodes = {BarElectrode({60.2, 8.7}, {75.9, 50.1}, 3, 10),
                         DiscElectrode(30.4, 22.2, 1, 7),
                         DiscElectrode(40.6, 41.3, 6, std::nullopt),
                         RingElectrode(14.1, 44.4, 4, 6.5, std::nullopt)};
    layout.insulators = {RectangleInsulator({45.3, 10.1}, {52.2, 24.8}),
                         DiscInsulator(70.2, 52.5, 4)};
    return layout;
}

TEST(LayoutSolution, MirroredLayoutGivesTheMirroredMap) {
    const LayoutSolution solution = SolveLayout(Mixed());
    const LayoutSolution mirrored = SolveLayout(Mirrored(Mixed()));
    double worst = 0;
    for (int j = 0; j <= 60; ++j)
        for (int i = 0; i <= 90; ++i) {
            const double a = solution.NodePotential(i, j), b = mirrored.NodePotential(90 - i, j);
            ASSERT_EQ(std::isnan(a), std::isnan(b)) << i << ", " << j;
            if (!std::isnan(a)) worst = std::max(worst, std::fabs(a - b));
        }
    std::printf("mirror: worst %.2g V\n", worst);  // measured: 2.2e-12 V
    ExpectMaximumPrinciple(solution);
    ExpectMaximumPrinciple(mirrored);
    EXPECT_LE(worst, 1e-8);
    EXPECT_NEAR(solution.Potential(33.3, 20.1), mirrored.Potential(90 - 33.3, 20.1), 1e-8);
}

// The same equations, assembled apart and solved directly.
std::vector<double> DirectSolve(const DiscreteProblem& problem,
                                std::vector<double>* floatingVolts) {
    const SparseSystem system = AssembleSparse(problem);
    Eigen::SparseLU<Eigen::SparseMatrix<double>> lu(system.matrix);
    EXPECT_EQ(lu.info(), Eigen::Success);
    const Eigen::VectorXd x = lu.solve(system.rhs);
    std::vector<double> values(system.unknownOfNode.size(), std::nan(""));
    for (std::size_t node = 0; node < values.size(); ++node)
        if (system.unknownOfNode[node] >= 0) values[node] = x[system.unknownOfNode[node]];
    floatingVolts->assign(problem.conductors.size(), std::nan(""));
    for (std::size_t c = 0; c < problem.conductors.size(); ++c)
        if (system.unknownOfConductor[c] >= 0)
            (*floatingVolts)[c] = x[system.unknownOfConductor[c]];
    return values;
}

// The multigrid's coarse grids must see small electrodes and insulating walls as the
// fine grid does: with bilinear interpolation an insulated dipole took twice the V-cycles
// of a tank walled by plates.
TEST(LayoutSolution, SmallElectrodesInAnInsulatingTrayConvergeAsFastAsPlates) {
    const int platesCycles = SolveLayout(PlateTank(300, 200, 0, 10, 5, 7)).Report().cycles;
    const int dipoleCycles = SolveLayout(InsulatedDipole(300, 200)).Report().cycles;
    std::printf("V-cycles: plates %d, insulated dipole %d\n", platesCycles, dipoleCycles);
    EXPECT_LE(dipoleCycles, platesCycles + 2);
}

TEST(LayoutSolution, AgreesWithADirectSolveOnSmallGrids) {
    const ElectrodeLayout fourPlates = PlateTank(33, 17, 3, -4, 0, 8);
    ElectrodeLayout dipole = InsulatedTank(41, 30);
    dipole.electrodes = {DiscElectrode(12.2, 15.5, 1, 10), DiscElectrode(29.7, 14.6, 2.5, 0),
                         DiscElectrode(20.5, 8.1, 3, std::nullopt)};
    dipole.insulators = {RectangleInsulator({18, 18}, {23.5, 30})};
    for (const ElectrodeLayout& layout : {fourPlates, dipole, Mixed()}) {
        const LayoutSolution solution = SolveLayout(layout);
        std::vector<double> floatingVolts;
        const std::vector<double> direct = DirectSolve(solution.Problem(), &floatingVolts);
        double worst = 0;
        for (std::size_t node = 0; node < direct.size(); ++node)
            if (!std::isnan(direct[node]))
                worst = std::max(worst, std::fabs(direct[node] - solution.NodePotentials()[node]));
        for (std::size_t c = 0; c < floatingVolts.size(); ++c)
            if (!std::isnan(floatingVolts[c]))
                worst = std::max(worst, std::fabs(floatingVolts[c] - solution.ConductorVolts()[c]));
        std::printf("direct solve: worst %.2g V\n", worst);  // measured: 6.2e-12 V at most
        EXPECT_LE(worst, 1e-10) << layout.length << " x " << layout.height;
        EXPECT_LE(solution.Report().finalResidual, 1e-13 * 10);
        ExpectMaximumPrinciple(solution);
    }
}

TEST(LayoutSolution, StartingFromAnotherSolutionReachesTheSameOne) {
    ElectrodeLayout layout = Mixed();
    const LayoutSolution before = SolveLayout(layout);
    std::get<DiscShape>(layout.electrodes[2].shape).centre.x += 1.5;
    const LayoutSolution cold = SolveLayout(layout);
    const LayoutSolution warm = SolveLayout(layout, &before);
    EXPECT_LT(warm.Report().initialResidual, cold.Report().initialResidual);
    for (std::size_t node = 0; node < cold.NodePotentials().size(); ++node) {
        if (!std::isnan(cold.NodePotentials()[node])) {
            ASSERT_NEAR(warm.NodePotentials()[node], cold.NodePotentials()[node], 1e-10);
        }
    }
}

TEST(LayoutSolution, APreviewIsCloseAndTheFullSolveFollowsFromIt) {
    ElectrodeLayout layout = Mixed();
    const LayoutSolution before = SolveLayout(layout);
    std::get<DiscShape>(layout.electrodes[2].shape).centre.x += 1;
    const LayoutSolution cold = SolveLayout(layout);
    const LayoutSolution preview = SolveLayout(layout, &before, SolveAccuracy::Preview);
    const LayoutSolution full = SolveLayout(layout, &preview);
    EXPECT_EQ(preview.Report().accuracy, SolveAccuracy::Preview);
    EXPECT_LT(preview.Report().cycles, cold.Report().cycles);
    EXPECT_LT(full.Report().cycles, cold.Report().cycles);
    double worst = 0;
    for (std::size_t node = 0; node < cold.NodePotentials().size(); ++node) {
        if (std::isnan(cold.NodePotentials()[node])) continue;
        worst = std::max(worst,
                         std::fabs(preview.NodePotentials()[node] - cold.NodePotentials()[node]));
        ASSERT_NEAR(full.NodePotentials()[node], cold.NodePotentials()[node], 1e-10);
    }
    std::printf("preview: worst %.1e V off the full solve, %d V-cycles against %d\n", worst,
                preview.Report().cycles, cold.Report().cycles);
    EXPECT_LT(worst, 1e-4);  // a thousandth of a band of 0.1 V
}

TEST(LayoutSolution, UndefinedAndInsulatedPointsHaveNoPotential) {
    ElectrodeLayout layout = InsulatedTank(60, 40);
    layout.right = 5;
    layout.insulators = {RectangleInsulator({20, -1}, {22.5, 41})};
    layout.electrodes = {DiscElectrode(10, 20, 3, std::nullopt)};
    const LayoutSolution solution = SolveLayout(layout);
    EXPECT_EQ(solution.At(5.5, 5.5).kind, PointKind::Undefined);
    EXPECT_TRUE(std::isnan(solution.Potential(5.5, 5.5)));
    EXPECT_TRUE(std::isnan(solution.Potential(10, 20))) << "a floating disc nothing fixes";
    EXPECT_TRUE(std::isnan(solution.Gradient(10.5, 20.5).dVdx));
    EXPECT_TRUE(std::isnan(solution.ElectrodeVolts(0)));
    EXPECT_TRUE(std::isnan(solution.ElectrodeVolts(1))) << "no such electrode";
    EXPECT_EQ(solution.At(21, 3).kind, PointKind::Insulator);
    EXPECT_TRUE(std::isnan(solution.Potential(21, 3)));
    EXPECT_EQ(solution.At(-0.1, 3).kind, PointKind::Outside);
    EXPECT_NEAR(solution.Potential(40.5, 20.5), 5, 1e-10);
    EXPECT_EQ(solution.At(40.5, 20.5).kind, PointKind::Free);
    ExpectMaximumPrinciple(solution);
}

// Inside an electrode, its conductor's voltage with no gradient, at whole and real points.
TEST(LayoutSolution, InsideAnElectrodeIsItsVoltage) {
    const LayoutSolution solution = SolveLayout(Mixed());
    struct Inside {
        std::size_t electrode;
        double x, y;
    };
    constexpr Inside kPoints[] = {{0, 68.05, 29.4}, {0, 68, 29}, {1, 30.4, 22.2},  {1, 30, 22},
                                  {2, 40.6, 41.3},  {2, 41, 41}, {3, 19.35, 44.4}, {3, 19, 44}};
    for (const Inside& p : kPoints) {
        const double volts = solution.ElectrodeVolts(p.electrode);
        ASSERT_TRUE(std::isfinite(volts)) << p.electrode;
        ASSERT_EQ(solution.At(p.x, p.y).kind, PointKind::Electrode) << p.x << ", " << p.y;
        EXPECT_EQ(solution.Potential(p.x, p.y), volts) << p.x << ", " << p.y;
        EXPECT_EQ(solution.Gradient(p.x, p.y).dVdx, 0);
        EXPECT_EQ(solution.Gradient(p.x, p.y).dVdy, 0);
    }
    EXPECT_EQ(solution.ElectrodeVolts(0), 10);
}

}  // namespace
