/*
 * Checks the layout geometry with small shapes whose answers can be worked by hand, then what is
 * built on that geometry. Tests of containment, contact and hits along a segment come first, since
 * joining electrodes into conductors rests on contact, and the stencils' arms and faces on edges
 * and openings. The later tests pass whole layouts to Conductors and BuildProblem and read back
 * the groups, the errors or the node data. The y axis runs downwards, so the top wall is y = 0 and
 * south is towards larger y. No state is shared between tests.
 */
#include "layoutgeometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "discreteproblem.h"
#include "layoutfixtures.h"

namespace {

// One point asked of one electrode; `what` names the row in a failure message, as the loop gives
// no other clue to it.
struct InsideCase {
    const char* what;
    Electrode electrode;
    double x, y;
    bool inside;
};

// Shapes are closed: (7, 5) on the disc's circle and (0, 3) on the ring's inner circle count as
// inside, while (1, 1), 1.41 from the ring's centre, lies in the hole of radius 3.
TEST(LayoutGeometry, InsideElectrodeHoldsEdgesAndLeavesHoles) {
    // The bar's half width is 2 and its normal (-0.8, 0.6), so the rows step 1.99 and 2.01 from
    // its middle (15, 20) to fall either side of the long edge. They avoid the edge itself because
    // 0.6 and 0.8 have no exact binary form, and a point there could round either way.
    const Electrode slanted = BarElectrode({0, 0}, {30, 40}, 4, 1);  // along (0.6, 0.8)
    const InsideCase cases[] = {
        {"disc centre", DiscElectrode(5, 5, 2, 1), 5, 5, true},
        {"disc edge", DiscElectrode(5, 5, 2, 1), 7, 5, true},
        {"beyond disc", DiscElectrode(5, 5, 2, 1), 7.01, 5, false},
        {"ring hole", RingElectrode(0, 0, 3, 5, 1), 1, 1, false},
        {"ring inner edge", RingElectrode(0, 0, 3, 5, 1), 0, 3, true},
        {"ring body", RingElectrode(0, 0, 3, 5, 1), 4, 0, true},
        {"bar side, inside", slanted, 15 - 0.8 * 1.99, 20 + 0.6 * 1.99, true},
        {"bar side, outside", slanted, 15 - 0.8 * 2.01, 20 + 0.6 * 2.01, false},
        {"past bar's flat end", slanted, 30 + 0.6 * 0.01, 40 + 0.8 * 0.01, false},
    };
    for (const InsideCase& c : cases)
        EXPECT_EQ(InsideElectrode(c.electrode, c.x, c.y), c.inside) << c.what;
    // The corners come in no fixed order: x from 10 to 0 still spans 0 to 10, and (10, 5) is a
    // corner of the rectangle, hence inside.
    EXPECT_TRUE(InsideInsulator(RectangleInsulator({10, 20}, {0, 5}), 10, 5));
    EXPECT_FALSE(InsideInsulator(RectangleInsulator({10, 20}, {0, 5}), 10, 20.5));
    // The point is within the disc's bounding square but 1.13 from its centre, past the radius of
    // 1.
    EXPECT_FALSE(InsideInsulator(DiscInsulator(0, 0, 1), 0.8, 0.8));
}

struct TouchCase {
    const char* what;
    Electrode a, b;
    bool touch;
};

// Contact includes a single shared point: discs of radius 5 touch at centres 10 apart, not at
// 10.01. The parallel bars' axes are 1.41 apart against half widths adding to 1, and the last disc
// is 2.12 from the bar's corner (10, 1) against a radius of 1.4.
TEST(LayoutGeometry, TouchingIsSharingAPoint) {
    const TouchCase cases[] = {
        {"tangent discs", DiscElectrode(0, 0, 5, 1), DiscElectrode(10, 0, 5, 1), true},
        {"discs apart", DiscElectrode(0, 0, 5, 1), DiscElectrode(10.01, 0, 5, 1), false},
        {"disc in a ring's hole", DiscElectrode(0, 0, 10, 1), RingElectrode(0.5, 0, 20, 25, 0),
         false},
        {"disc across a ring", DiscElectrode(0, 21, 2, 1), RingElectrode(0, 0, 20, 25, 0), true},
        {"crossing bars", BarElectrode({0, 0}, {10, 10}, 1, 1),
         BarElectrode({0, 10}, {10, 0}, 1, 0), true},
        {"parallel bars apart", BarElectrode({0, 0}, {10, 10}, 1, 1),
         BarElectrode({0, 2}, {10, 12}, 1, 0), false},
        {"disc by a bar's end", DiscElectrode(12, 0, 2, 1), BarElectrode({0, 0}, {10, 0}, 2, 0),
         true},
        {"disc off a bar's corner", DiscElectrode(11.5, 2.5, 1.4, 1),
         BarElectrode({0, 0}, {10, 0}, 2, 0), false},
    };
    for (const TouchCase& c : cases) {
        EXPECT_EQ(ElectrodesTouch(c.a, c.b), c.touch) << c.what;
        // Contact is symmetric, so swapping a disc and a bar, say, must not change the answer.
        EXPECT_EQ(ElectrodesTouch(c.b, c.a), c.touch) << c.what << ", the other way";
    }
}

TEST(LayoutGeometry, WallsAndTheTankBoundTheShapes) {
    const ElectrodeLayout tank = InsulatedTank(100, 50);
    EXPECT_TRUE(ElectrodeTouchesWall(tank, DiscElectrode(-2, 25, 2, 1), WallSide::Left));
    EXPECT_FALSE(ElectrodeTouchesWall(tank, DiscElectrode(-2, 25, 2, 1), WallSide::Top));
    EXPECT_TRUE(
        ElectrodeTouchesWall(tank, BarElectrode({50, 10}, {50, 60}, 1, 1), WallSide::Bottom));
    // The disc crosses the line x = 0 between y = -5.65 and -0.35, short of the wall's start at y
    // = 0, so contact is with the wall's segment and not its endless line.
    EXPECT_FALSE(ElectrodeTouchesWall(tank, DiscElectrode(-3, -3, 4, 1), WallSide::Left))
        << "reaches past the corner only";
    EXPECT_TRUE(ElectrodeOutsideTank(tank, DiscElectrode(-3, -3, 4, 1)));
    EXPECT_TRUE(ElectrodeOutsideTank(tank, RingElectrode(50, 25, 200, 210, 1)))
        << "a ring round the whole tank has none of its points inside";
    // Both ends lie outside the tank, but the bar crosses it, so testing the ends alone would
    // reject a usable electrode.
    EXPECT_FALSE(ElectrodeOutsideTank(tank, BarElectrode({-10, -10}, {110, 60}, 1, 1)));
}

// The arguments after the shape are a start, a unit direction and a reach; the result is the
// distance to the first edge met, or empty when none is met within reach.
TEST(LayoutGeometry, HitsAlongASegment) {
    const Electrode disc = DiscElectrode(10, 10.3, 2.5, 1);
    const double chord = std::sqrt(2.5 * 2.5 - 0.3 * 0.3);
    // The row y = 10 passes 0.3 from the disc's centre, so the edge is at x = 10 + 2.482 and the
    // hit 0.518 from the start.
    EXPECT_NEAR(*ElectrodeHitAlong(disc, 13, 10, -1, 0, 1), 3 - chord, 1e-15);
    EXPECT_FALSE(ElectrodeHitAlong(disc, 13, 10, 1, 0, 1));
    EXPECT_FALSE(ElectrodeHitAlong(disc, 14, 10, -1, 0, 1)) << "beyond reach";
    const Electrode ring = RingElectrode(0, 0, 5, 6, 1);
    EXPECT_NEAR(*ElectrodeHitAlong(ring, 4.5, 0, 1, 0, 1), 0.5, 1e-15) << "from the hole";
    EXPECT_NEAR(*ElectrodeHitAlong(ring, 0, 6.25, 0, -1, 1), 0.25, 1e-15);
    const Electrode bar = BarElectrode({0, 0}, {0, 10}, 2, 1);
    EXPECT_NEAR(*ElectrodeHitAlong(bar, 1.75, 5, -1, 0, 1), 0.75, 1e-15);
    // At x = -0.5 the unit circle's half chord is sqrt(1 - 0.25) = 0.866, about the point 2 along
    // the segment, so both ends fall inside its length of 3.
    const auto crossed = InsulatorPartsAlong(DiscInsulator(0, 0, 1), -0.5, -2, 0, 1, 3);
    ASSERT_EQ(crossed.count, 1);
    EXPECT_NEAR(crossed.parts[0].from, 2 - std::sqrt(0.75), 1e-15);
    EXPECT_NEAR(crossed.parts[0].to, 2 + std::sqrt(0.75), 1e-15);
}

TEST(LayoutGeometry, ALineThroughAnInsulatingRingsHoleCrossesItTwice) {
    // Radii 3 and 5 make the half chords at x = 0, 3 and 4 whole numbers, so the distances below
    // are compared exactly.
    const Insulator ring = RingInsulator(0, 0, 3, 5);
    // Across the hole, from y = -6 down: in the ring from 1 to 3 and from 9 to 11.
    const auto through = InsulatorPartsAlong(ring, 0, -6, 0, 1, 12);
    ASSERT_EQ(through.count, 2);
    EXPECT_EQ(through.parts[0].from, 1);
    EXPECT_EQ(through.parts[0].to, 3);
    EXPECT_EQ(through.parts[1].from, 9);
    EXPECT_EQ(through.parts[1].to, 11);
    // Cut short by the segment's ends, and starting in the hole.
    const auto clipped = InsulatorPartsAlong(ring, 0, -2, 0, 1, 5.5);
    // The segment runs from y = -2 to 3.5: it leaves the hole at y = 3, a distance of 5, and ends
    // still inside the ring.
    ASSERT_EQ(clipped.count, 1);
    EXPECT_EQ(clipped.parts[0].from, 5);
    EXPECT_EQ(clipped.parts[0].to, 5.5);
    // Beside the hole, one chord of the outer circle; tangent to the hole, two touching parts.
    const auto beside = InsulatorPartsAlong(ring, 4, -6, 0, 1, 12);
    ASSERT_EQ(beside.count, 1);
    EXPECT_EQ(beside.parts[0].to - beside.parts[0].from, 6);
    // The line meets the hole's circle at y = 0 alone, which must not split the chord: one part,
    // from 2 to 10.
    const auto tangent = InsulatorPartsAlong(ring, 3, -6, 0, 1, 12);
    EXPECT_EQ(tangent.count, 1);
    EXPECT_EQ(tangent.parts[0].to - tangent.parts[0].from, 8);
    EXPECT_TRUE(InsideInsulator(ring, 0, 3));
    EXPECT_FALSE(InsideInsulator(ring, 0, 2.9));
    EXPECT_EQ(*InsulatorHitAlong(ring, 0, 0, 1, 0, 5), 3) << "from the hole";
}

TEST(Conductors, JoinTouchingElectrodesAndPlates) {
    ElectrodeLayout layout = InsulatedTank(100, 50);
    layout.left = 5;
    layout.top = 7;  // meets the left plate at a corner: two conductors, no fault
    layout.electrodes = {DiscElectrode(50, 25, 5, std::nullopt),
                         BarElectrode({50, 25}, {0, 25}, 2, std::nullopt),  // to the left plate
                         DiscElectrode(80, 25, 3, std::nullopt),
                         DiscElectrode(84, 25, 2, std::nullopt)};
    const auto conductors = Conductors(layout);
    ASSERT_EQ(conductors.size(), 3u);
    // The comparison fixes the order too: electrodes by index before walls, and conductors by
    // their first part.
    EXPECT_EQ(conductors[0].parts, (std::vector<LayoutPart>{0, 1, WallSide::Left}));
    EXPECT_EQ(conductors[0].volts, 5.0) << "floating electrodes take the plate's voltage";
    EXPECT_EQ(conductors[1].parts, (std::vector<LayoutPart>{2, 3}));
    EXPECT_FALSE(conductors[1].volts) << "touching floating electrodes float together";
    EXPECT_EQ(conductors[2].parts, (std::vector<LayoutPart>{WallSide::Top}));
}

// A layout that must be refused, with the kind of error and the parts it must name, in order.
struct FaultCase {
    const char* what;
    ElectrodeLayout layout;
    LayoutErrorKind kind;
    std::vector<LayoutPart> parts;
};

// The layout is taken by value, so the shared tank stays unchanged between rows. The left wall is
// overwritten even when the argument is left out, and then fixes no voltage.
ElectrodeLayout With(ElectrodeLayout layout, std::vector<Electrode> electrodes, Wall left = {}) {
    layout.electrodes = std::move(electrodes);
    layout.left = left;
    return layout;
}

TEST(Conductors, NameTheirFaults) {
    const ElectrodeLayout tank = InsulatedTank(100, 50);
    // In the first row the floating disc 2 reaches discs 0 and 3 (14.14 against 15, 9.90 against
    // 11) but not disc 1 (14.14 against 13). The error names the two parts whose voltages clash,
    // neither the floating link nor disc 1.
    const FaultCase cases[] = {
        {"two voltages through a floating disc",
         With(tank, {DiscElectrode(20, 20, 5, 10), DiscElectrode(40, 40, 3, 1),
                     DiscElectrode(30, 30, 10, std::nullopt), DiscElectrode(37, 37, 1, 0)}),
         LayoutErrorKind::ShortCircuit,
         {0, 3}},
        {"an electrode on a plate at another voltage",
         With(tank, {DiscElectrode(1, 20, 2, 3)}, 0.0),
         LayoutErrorKind::ShortCircuit,
         {0, WallSide::Left}},
        {"floating only",
         With(tank, {DiscElectrode(50, 20, 5, std::nullopt)}),
         LayoutErrorKind::NothingFixesPotential,
         {}},
        {"nothing at all", tank, LayoutErrorKind::NothingFixesPotential, {}},
        {"outside",
         With(tank, {DiscElectrode(50, 20, 5, 1), DiscElectrode(-6, 20, 5, 0)}),
         LayoutErrorKind::ElectrodeOutsideTank,
         {1}},
    };
    for (const FaultCase& c : cases) {
        try {
            BuildProblem(c.layout);
            // A layout that builds without an error is recorded as a failure, and the loop goes on
            // to the next row.
            ADD_FAILURE() << c.what << ": no fault";
        } catch (const LayoutError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.what;
            EXPECT_EQ(e.Parts(), c.parts) << c.what;
        }
    }
}

TEST(DiscreteProblem, StencilsFollowEdgesWallsAndInsulators) {
    ElectrodeLayout layout = InsulatedTank(20, 20);
    layout.electrodes = {DiscElectrode(10, 10.3, 2.5, 4)};
    layout.insulators = {RectangleInsulator({15.5, 0}, {17, 4.75})};
    const DiscreteProblem problem = BuildProblem(layout);
    EXPECT_EQ(problem.kinds[problem.Node(10, 10)], NodeKind::Conductor);
    const NodeStencil& cut = problem.Stencil(problem.Node(13, 10));
    EXPECT_NEAR(cut.arms[kArmWest].length, 3 - std::sqrt(2.5 * 2.5 - 0.3 * 0.3), 1e-15);
    EXPECT_EQ(cut.arms[kArmWest].conductor, 0);
    EXPECT_EQ(cut.arms[kArmEast].length, 1);
    // Shortley-Weller: 2 / (h (h + 1)) towards the edge, 2 / (1 (h + 1)) away from it.
    const double h = cut.arms[kArmWest].length;
    // With h = 0.518 the weights are about 2.54 and 1.32, where two arms of length 1 would give 1
    // each.
    EXPECT_NEAR(cut.Weight(kArmWest), 2 / (h * (h + 1)), 1e-15);
    EXPECT_NEAR(cut.Weight(kArmEast), 2 / (h + 1), 1e-15);

    const NodeStencil& wall = problem.Stencil(problem.Node(5, 20));
    EXPECT_EQ(wall.arms[kArmSouth].face, 0) << "no current through the insulating wall";
    EXPECT_EQ(wall.arms[kArmEast].face, 0.5) << "half a cell along the wall";
    EXPECT_EQ(problem.Stencil(problem.Node(15, 2)).arms[kArmEast].face, 0.5)
        << "a rectangle's side half way along the arm";
    // Inside the rectangle, a node whose cell the water reaches through that face alone:
    // an unknown that takes its neighbour's value.
    const NodeStencil& inside = problem.Stencil(problem.Node(16, 2));
    EXPECT_EQ(problem.kinds[problem.Node(16, 2)], NodeKind::Free);
    EXPECT_EQ(inside.arms[kArmWest].face, 0.5);
    // A face's open part cannot be negative, so a zero sum means that the three are closed.
    EXPECT_EQ(inside.arms[kArmEast].face + inside.arms[kArmNorth].face +
                  inside.arms[kArmSouth].face,
              0);

    // A node on the insulator's right side is inside it (shapes are closed) but its cell
    // is half in the water: an unknown, shown as inside, with the open parts of its faces.
    const int onSide = problem.Node(17, 2);
    EXPECT_EQ(problem.kinds[onSide], NodeKind::Free);
    EXPECT_TRUE(problem.covered[onSide]);
    const NodeStencil& side = problem.Stencil(onSide);
    EXPECT_EQ(side.arms[kArmEast].face, 1);
    EXPECT_EQ(side.arms[kArmWest].face, 0);
    EXPECT_EQ(side.arms[kArmNorth].face, 0.5);
    EXPECT_EQ(side.arms[kArmSouth].face, 0.5);
    // Its neighbour's face towards it is the same face, with the same bits.
    EXPECT_EQ(problem.Stencil(problem.Node(18, 2)).arms[kArmWest].face, 1);
    // This is the north face of (17, 2) seen from the other side. Were the two to differ, current
    // leaving one cell would not all enter the next.
    EXPECT_EQ(problem.Stencil(problem.Node(17, 1)).arms[kArmSouth].face, 0.5);
}

TEST(DiscreteProblem, RegionsNothingFixesAreUndefined) {
    // An insulating wall across the tank leaves the left side with no fixed voltage, and a
    // floating disc there with no defined voltage.
    ElectrodeLayout layout = InsulatedTank(60, 40);
    layout.right = 5;
    // The rectangle overhangs the tank by 1 at top and bottom, so no water passes round its ends.
    layout.insulators = {RectangleInsulator({20, -1}, {22.5, 41})};
    layout.electrodes = {DiscElectrode(10, 20, 3, std::nullopt),
                         DiscElectrode(40, 20, 3, std::nullopt)};
    const DiscreteProblem problem = BuildProblem(layout);
    // The right plate fixes a voltage somewhere, so the build succeeds and only the cut-off nodes
    // are marked; NothingFixesPotential is for a layout with no fixed voltage at all.
    EXPECT_EQ(problem.kinds[problem.Node(19, 20)], NodeKind::Undefined);
    EXPECT_EQ(problem.kinds[problem.Node(23, 20)], NodeKind::Free);
    EXPECT_EQ(problem.kinds[problem.Node(21, 0)], NodeKind::Insulator);
    EXPECT_FALSE(problem.conductorDefined[0]);
    EXPECT_TRUE(problem.contours[0].empty());
    // This disc floats as well, but its water reaches the right plate, so its voltage is defined
    // and it has a contour.
    EXPECT_TRUE(problem.conductorDefined[1]);
    EXPECT_FALSE(problem.contours[1].empty());
}

}  // namespace
