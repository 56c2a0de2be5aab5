// Insulators at every position of a node against their edges: the finite volumes' apertures
// keep the maximum principle, the map continuous in the edges' positions, and second order.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>

#include "layoutfixtures.h"
#include "layoutsolution.h"
#include "maximumprinciple.h"

namespace {

// The insulating-disc preset's tray: bars at 10 V and 0 V, an insulating disc at
// (150, 100) of the given radius.
ElectrodeLayout InsulatingDiscTray(double radius) {
    ElectrodeLayout layout = InsulatedTank(300, 200);
    layout.electrodes = {BarElectrode({50, 30}, {50, 170}, 4, 10),
                         BarElectrode({250, 30}, {250, 170}, 4, 0)};
    layout.insulators = {DiscInsulator(150, 100, radius)};
    return layout;
}

// The layout with every length multiplied by `factor`.
ElectrodeLayout Scaled(ElectrodeLayout layout, int factor) {
    layout.length *= factor;
    layout.height *= factor;
    const auto scale = [&](auto& shape) {
        using Shape = std::decay_t<decltype(shape)>;
        if constexpr (std::is_same_v<Shape, BarShape>) {
            shape.from = {shape.from.x * factor, shape.from.y * factor};
            shape.to = {shape.to.x * factor, shape.to.y * factor};
            shape.width *= factor;
        } else if constexpr (std::is_same_v<Shape, RectangleShape>) {
            shape.from = {shape.from.x * factor, shape.from.y * factor};
            shape.to = {shape.to.x * factor, shape.to.y * factor};
        } else if constexpr (std::is_same_v<Shape, RingShape>) {
            shape.centre = {shape.centre.x * factor, shape.centre.y * factor};
            shape.inner *= factor;
            shape.outer *= factor;
        } else {
            shape.centre = {shape.centre.x * factor, shape.centre.y * factor};
            shape.radius *= factor;
        }
    };
    for (Electrode& e : layout.electrodes) std::visit(scale, e.shape);
    for (Insulator& s : layout.insulators) std::visit(scale, s.shape);
    return layout;
}

TEST(InsulatorEdges, ARadiusJustShortOfTheGridMatchesAFineGrid) {
    // 29.999999999 puts nodes such as (126, 118) 1e-9 px outside the edge, where fitted rows
    // once gave -9.1 V in a 0 to 10 V tray.
    const ElectrodeLayout layout = InsulatingDiscTray(29.999999999);
    const LayoutSolution coarse = SolveLayout(layout);
    const LayoutSolution fine = SolveLayout(Scaled(layout, 4));
    const double value = coarse.Potential(126, 118), reference = fine.Potential(504, 472);
    std::printf("radius 29.999999999: %.6f V at (126, 118), %.6f V on the grid 4 times finer\n",
                value, reference);
    // Measured: 7.24377 V against 7.24348 V.
    EXPECT_NEAR(value, reference, 0.05);
    ExpectMaximumPrinciple(coarse);
}

TEST(InsulatorEdges, TheMapIsContinuousAsAnEdgeReachesANode) {
    // The disc's edge passes through nodes at radius 30 exactly ((180, 100), (126, 118), ...);
    // from 1e-2 to 1e-12 px either side of them, every unknown's value (a node inside the
    // edge holds the solution's extension) approaches the one with the edge on them.
    const LayoutSolution onEdge = SolveLayout(InsulatingDiscTray(30));
    const DiscreteProblem& problem = onEdge.Problem();
    for (double gap = 1e-2; gap >= 1e-12; gap /= 10)
        for (double side : {-1.0, 1.0}) {
            const LayoutSolution solution = SolveLayout(InsulatingDiscTray(30 + side * gap));
            double worst = 0;
            for (std::size_t node = 0; node < solution.NodePotentials().size(); ++node) {
                const double a = solution.NodePotentials()[node], b = onEdge.NodePotentials()[node];
                if (!std::isnan(a) && !std::isnan(b)) worst = std::max(worst, std::fabs(a - b));
            }
            std::printf("radius 30 %+g: the map moves by %.2g V at most\n", side * gap, worst);
            // Measured: 0.08 V per px of gap (8e-4 V at 1e-2 px), down to 2e-13 V at 1e-12.
            EXPECT_LE(worst, 1.0 * gap + 1e-10) << "gap " << side * gap;
            EXPECT_EQ(std::isnan(solution.Potential(126, 118)), side > 0);
            ExpectMaximumPrinciple(solution, 100);
        }
    EXPECT_TRUE(problem.covered[problem.Node(126, 118)]);
}

// Bars at 10 V and 0 V with an insulating rectangle between them whose left side is at x0.
ElectrodeLayout RectangleTray(double x0) {
    ElectrodeLayout layout = InsulatedTank(120, 100);
    layout.electrodes = {BarElectrode({10, 10}, {10, 90}, 2, 10),
                         BarElectrode({110, 10}, {110, 90}, 2, 0)};
    layout.insulators = {RectangleInsulator({x0, 30}, {85, 70})};
    return layout;
}

TEST(InsulatorEdges, ARectanglesSideCrossesGridAndFaceLinesSmoothly) {
    // As the side moves from x = 59.3 to 60.7 in tenths of a pixel, through a face line
    // (59.5, 60.5) and a node line (60), the potential at (50, 50) moves smoothly: faces
    // taken on their line alone once jumped by 0.08 V as the side crossed the node line.
    std::vector<double> values;
    for (int k = 0; k <= 14; ++k)
        values.push_back(SolveLayout(RectangleTray(59.3 + 0.1 * k)).Potential(50, 50));
    double worstBend = 0;
    for (int k = 1; k + 1 < static_cast<int>(values.size()); ++k)
        worstBend = std::max(worstBend, std::fabs(values[k - 1] - 2 * values[k] + values[k + 1]));
    const double fine = SolveLayout(Scaled(RectangleTray(60), 4)).Potential(200, 200);
    std::printf("rectangle side at 59.3 .. 60.7: %.5f .. %.5f V, second differences %.2g V at "
                "most; at 60, %.5f V against %.5f V on the grid 4 times finer\n",
                values.front(), values.back(), worstBend, values[7], fine);
    // Measured: continuous, its slope changing where the side crosses a face line (a cut
    // cell's aperture is linear in the side's position on each side of it): second
    // differences 2.4e-3 V at most there, against steps of 5e-3 V; 0.0047 V off the finer
    // grid at x = 60.
    EXPECT_LE(worstBend, 0.004);
    EXPECT_NEAR(values[7], fine, 0.02);
}

// The largest difference between two solutions of a layout scaled by `a` and by `b`, at the
// nodes of the layout's own grid that both show and that `counts`.
template <class Counts>
double LargestChange(const LayoutSolution& sa, int a, const LayoutSolution& sb, int b,
                     Counts counts) {
    const int length = sa.Layout().length / a, height = sa.Layout().height / a;
    double worst = 0;
    for (int j = 0; j <= height; ++j)
        for (int i = 0; i <= length; ++i) {
            const double u = sa.NodePotential(a * i, a * j), v = sb.NodePotential(b * i, b * j);
            if (!std::isnan(u) && !std::isnan(v) && counts(i, j))
                worst = std::max(worst, std::fabs(u - v));
        }
    return worst;
}

// The order of convergence from the layout scaled by 1, 2 and 4, at the nodes of its own
// grid that `counts`: log2 of the x1 to x2 change over the x2 to x4 change.
template <class Counts>
double ObservedOrder(const ElectrodeLayout& layout, const char* what, Counts counts) {
    const LayoutSolution s1 = SolveLayout(layout), s2 = SolveLayout(Scaled(layout, 2)),
                         s4 = SolveLayout(Scaled(layout, 4));
    ExpectMaximumPrinciple(s1);
    ExpectMaximumPrinciple(s2);
    const double e1 = LargestChange(s1, 1, s2, 2, counts),
                 e2 = LargestChange(s2, 2, s4, 4, counts);
    const double order = std::log2(e1 / e2);
    std::printf("%s: x1 to x2 %.3g V, x2 to x4 %.3g V: order %.2f\n", what, e1, e2, order);
    return order;
}

double ObservedOrder(const ElectrodeLayout& layout, const char* what) {
    return ObservedOrder(layout, what, [](int, int) { return true; });
}

// Plates at 10 V and 0 V left and right, insulating top and bottom, and an insulator off the
// grid between them: the fixed voltages have no corners, so the insulator's edge alone
// sets the order.
ElectrodeLayout BetweenPlates(Insulator insulator) {
    ElectrodeLayout layout = InsulatedTank(60, 40);
    layout.left = 10;
    layout.right = 0;
    layout.insulators = {insulator};
    return layout;
}

TEST(InsulatorEdges, AnInsulatingDiscConvergesAtSecondOrder) {
    // The error's constant depends on where the edge falls between the nodes, which scaling
    // changes, so the order is taken over discs at several positions. Measured: 1.92, 1.91,
    // 2.05, 1.66, 2.07 and 2.04 (mean 1.94); against a grid 8 times finer, the first disc's
    // errors fall from 2.4e-3 V to 6.1e-4 and 1.3e-4 V, by 3.9 and 4.5.
    const double discs[][3] = {{29.6, 20.3, 9.3},   {30, 20, 9},       {30.25, 19.8, 10.4},
                               {29.1, 20.7, 8.8},   {30.5, 20.5, 9.5}, {29.37, 20.11, 9.71}};
    double sum = 0;
    for (const auto& d : discs) {
        const double order = ObservedOrder(BetweenPlates(DiscInsulator(d[0], d[1], d[2])), "disc");
        EXPECT_GE(order, 1.5);
        sum += order;
    }
    EXPECT_GE(sum / std::size(discs), 1.8);
}

TEST(InsulatorEdges, AnInsulatingRectangleConverges) {
    // Its corners are singular (the potential goes as r^(2/3) around them), which limits the
    // order near them and, less, everywhere. Measured, corners off the grid: 0.49 over every
    // node (x1 to x2 0.028 V, x2 to x4 0.020 V, the largest beside a corner), 1.3 at the
    // nodes 5 px or more from the corners (0.016 V, 0.0064 V); corners on the grid: 1.23 and
    // 1.4. Against a grid 8 times finer, the rectangle off the grid is 0.051, 0.025 and
    // 0.0065 V off at worst (RMS 0.0066, 0.0026, 0.00073 V).
    const auto farFromCorners = [](double x0, double y0, double x1, double y1) {
        return [=](int i, int j) {
            for (double x : {x0, x1})
                for (double y : {y0, y1})
                    if (std::hypot(i - x, j - y) < 5) return false;
            return true;
        };
    };
    const auto off = BetweenPlates(RectangleInsulator({24.3, 12.6}, {35.8, 27.1}));
    const auto on = BetweenPlates(RectangleInsulator({24, 12}, {36, 27}));
    EXPECT_GE(ObservedOrder(off, "rectangle"), 0.4);
    EXPECT_GE(ObservedOrder(off, "rectangle, 5 px from corners",
                            farFromCorners(24.3, 12.6, 35.8, 27.1)),
              1.0);
    EXPECT_GE(ObservedOrder(on, "rectangle on the grid"), 1.1);
    EXPECT_GE(ObservedOrder(on, "rectangle on the grid, 5 px from corners",
                            farFromCorners(24, 12, 36, 27)),
              1.1);
}

TEST(InsulatorEdges, AnInsulatingRingShrinksToItsDisc) {
    // A ring's hole of radius r opens at most 2r of a face, so the map moves by O(r): with
    // the hole on a face line (30, 20.5) and off every line (29.6, 20.3). Measured: the
    // same bits as the disc's (0 V) for r = 1e-2, 1e-4 and 1e-6, since so small a hole
    // opens faces only between nodes inside the insulator, which are no unknowns.
    for (const auto& centre : {LayoutPoint{30, 20.5}, LayoutPoint{29.6, 20.3}}) {
        const LayoutSolution disc =
            SolveLayout(BetweenPlates(DiscInsulator(centre.x, centre.y, 9.3)));
        for (double inner : {1e-2, 1e-4, 1e-6}) {
            const LayoutSolution ring =
                SolveLayout(BetweenPlates(RingInsulator(centre.x, centre.y, inner, 9.3)));
            const double worst = LargestChange(disc, 1, ring, 1, [](int, int) { return true; });
            std::printf("ring (%g, %g) of inner radius %g: %.2g V from the disc at most\n",
                        centre.x, centre.y, inner, worst);
            EXPECT_LE(worst, inner) << centre.x << ", " << centre.y << ": " << inner;
            ExpectMaximumPrinciple(ring, 100);
        }
    }
}

TEST(InsulatorEdges, NoCurrentCrossesAnInsulatingRing) {
    // A 10 V disc inside the ring, a 0 V plate outside: the water on each side takes its
    // conductor's voltage alone.
    ElectrodeLayout layout = InsulatedTank(60, 40);
    layout.left = 0;
    layout.electrodes = {DiscElectrode(30.3, 19.8, 3, 10)};
    layout.insulators = {RingInsulator(30.3, 19.8, 6.4, 9.2)};
    const LayoutSolution solution = SolveLayout(layout);
    int inside = 0, outside = 0;
    for (int j = 0; j <= 40; ++j)
        for (int i = 0; i <= 60; ++i) {
            const double r = std::hypot(i - 30.3, j - 19.8);
            const double v = solution.NodePotential(i, j);
            if (r < 6.4) {
                EXPECT_NEAR(v, 10, 1e-9) << i << ", " << j;
                ++inside;
            } else if (r > 9.2) {
                EXPECT_NEAR(v, 0, 1e-9) << i << ", " << j;
                ++outside;
            }
        }
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 2000);
    // A floating disc in the ring, and the water around it, lie in a region nothing fixes,
    // as behind any insulator: no voltage, no potential; the water outside is solved.
    layout.electrodes[0].volts = std::nullopt;
    layout.right = 10;
    const LayoutSolution floating = SolveLayout(layout);
    EXPECT_FALSE(floating.Problem().conductorDefined[0]);
    EXPECT_TRUE(std::isnan(floating.Potential(30.3, 24.8)));
    EXPECT_EQ(floating.Problem().kinds[floating.Problem().Node(30, 25)], NodeKind::Undefined);
    EXPECT_NEAR(floating.Potential(30, 35), 5, 0.2);
    ExpectMaximumPrinciple(floating);
}

TEST(InsulatorEdges, AnInsulatingRingConverges) {
    // The hole holds no fixed voltage, and so no potential. Measured: x1 to x2 0.00213 V,
    // x2 to x4 0.000561 V, order 1.92 off the grid; 0.00188 V, 0.000501 V, order 1.91 on it.
    for (const auto& ring : {RingInsulator(29.6, 20.3, 4.3, 9.3), RingInsulator(30, 20, 5, 9)}) {
        const double order = ObservedOrder(BetweenPlates(ring), "ring");
        EXPECT_GE(order, 1.5);
    }
}

// A small random layout: walls insulating or plates, a few electrodes and insulators at
// fractional, whole and nearly whole positions, so that edges fall on nodes, a hair beside
// them, and anywhere between; its insulators rectangles and discs, and rings when
// `insulatorShapes` is 3.
ElectrodeLayout RandomLayout(std::mt19937& random, int insulatorShapes = 2) {
    std::uniform_int_distribution<int> side(6, 40), count(0, 3), pick(0, 5);
    std::uniform_real_distribution<double> unit(0, 1);
    ElectrodeLayout layout = InsulatedTank(side(random), side(random));
    const double voltages[] = {-5, 0, 2.5, 10};
    const auto volts = [&] { return voltages[pick(random) % 4]; };
    const auto coordinate = [&](double extent) {
        const double whole = std::floor(unit(random) * extent);
        switch (pick(random)) {
            case 0:
            case 1:
                return whole;
            case 2:
                return whole + 0.5;
            case 3:
                return whole + (unit(random) < 0.5 ? 1e-12 : -1e-9);
            default:
                return unit(random) * extent;
        }
    };
    const auto size = [&] {
        const double s = 1 + std::floor(unit(random) * 8);
        return pick(random) < 2 ? s : pick(random) < 3 ? s + 1e-10 : s + unit(random);
    };
    for (Wall* wall : {&layout.top, &layout.right, &layout.bottom, &layout.left})
        if (pick(random) == 0) *wall = volts();
    const double l = layout.length, h = layout.height;
    for (int e = count(random); e >= 0; --e) {
        const std::optional<double> v =
            pick(random) == 0 ? std::nullopt : std::optional<double>(volts());
        switch (pick(random) % 3) {
            case 0:
                layout.electrodes.push_back(DiscElectrode(coordinate(l), coordinate(h), size(), v));
                break;
            case 1: {
                const double inner = size();
                layout.electrodes.push_back(
                    RingElectrode(coordinate(l), coordinate(h), inner, inner + size(), v));
                break;
            }
            default:
                layout.electrodes.push_back(BarElectrode({coordinate(l), coordinate(h)},
                                                         {coordinate(l), coordinate(h)}, size(), v));
        }
    }
    for (int s = count(random) + 1; s > 0; --s) {
        const int shape = pick(random) % insulatorShapes;
        if (shape == 1) {
            layout.insulators.push_back(DiscInsulator(coordinate(l), coordinate(h), size()));
        } else if (shape == 2) {
            const double inner = size();
            layout.insulators.push_back(
                RingInsulator(coordinate(l), coordinate(h), inner, inner + size()));
        } else {
            layout.insulators.push_back(RectangleInsulator({coordinate(l), coordinate(h)},
                                                           {coordinate(l), coordinate(h)}));
        }
    }
    return layout;
}

// With Dendy's interpolation alone the multigrid stalled here (200 V-cycles, the residual
// 8e-5 of 10) and left nodes 0.0037 V above the only fixed voltage, where a direct solve of
// the same equations gives 10 V to 5e-14; the bilinear interpolation then solves it again.
// Seeds 5, 6 and 8 of the random test below found two more such layouts (8e4 V off, once).
TEST(InsulatorEdges, ARectangleOnAnInsulatingWallBesideABarConverges) {
    ElectrodeLayout layout = InsulatedTank(14, 16);
    layout.electrodes = {BarElectrode({1.5, 0.5}, {10.999999999, 6.5}, 4.80888984727547, 10)};
    layout.insulators = {RectangleInsulator({5.999999999, 0}, {11.5, 13.5})};
    const LayoutSolution solution = SolveLayout(layout);
    EXPECT_LE(solution.Report().finalResidual, 1e-12);
    ExpectMaximumPrinciple(solution);
}

// The layouts solved and the largest overshoot of the maximum principle over `count`
// random layouts.
std::pair<int, double> SolveRandomLayouts(unsigned seed, int count, int insulatorShapes) {
    std::mt19937 random(seed);
    int solved = 0;
    double worst = 0;
    for (int n = 0; n < count; ++n) {
        const ElectrodeLayout layout = RandomLayout(random, insulatorShapes);
        try {
            const LayoutSolution solution = SolveLayout(layout);
            ++solved;
            worst = std::max(worst, ExpectMaximumPrinciple(solution, 200));
        } catch (const LayoutError&) {
            // A short circuit, or nothing fixed: no map to hold.
        }
        if (testing::Test::HasFailure()) {
            ADD_FAILURE() << "layout " << n;
            break;
        }
    }
    return {solved, worst};
}

TEST(InsulatorEdges, EveryRandomLayoutKeepsTheMaximumPrinciple) {
    const auto [solved, worst] = SolveRandomLayouts(20261218, 500, 2);
    // Measured: 228 solved, 7.9e-12 V at worst; seeds 1 to 16 likewise, 1.9e-10 V at worst.
    std::printf("random layouts: %d solved, worst overshoot %.2g V\n", solved, worst);
    EXPECT_GE(solved, 200);  // the others short-circuit two voltages or fix none
}

TEST(InsulatorEdges, EveryRandomLayoutWithRingsKeepsTheMaximumPrinciple) {
    // Measured: 133 solved, 2e-11 V at worst.
    const auto [solved, worst] = SolveRandomLayouts(20261219, 300, 3);
    std::printf("random layouts with rings: %d solved, worst overshoot %.2g V\n", solved, worst);
    EXPECT_GE(solved, 100);
}

}  // namespace
