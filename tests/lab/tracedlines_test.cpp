/*
 * Tests how a table of measured points is told apart as traced equipotentials or a scan, and how
 * lines are made from it. Compared and Row build tables in pixels, and GridOf supplies the swept
 * potentials that the line builders need beside the field. Points of one value must come out
 * joined in order along their equipotential, with their offsets from it, while a scan gives
 * contours at the levels asked for.
 */
#include "tracedlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>

#include "measuredfixtures.h"

namespace {

std::vector<ComparedPoint> Compared(const std::string& rows, const Field& field) {
    // The scale of 1 makes the table's units pixels, and the checks ask for offsets without
    // tolerances.
    return CompareMeasurements("x,y,V\n" + rows, "m.csv", field, 1, PointChecks{true, {}}).points;
}

std::string Row(double x, double y, double measured) {
    char text[96];
    // Nine decimals keep the rounding of positions far below the 1e-6 degrees tested on the coax,
    // and equal values print alike, so they still match once read back.
    std::snprintf(text, sizeof text, "%.9f,%.9f,%.9g\n", x, y, measured);
    return text;
}

PotentialGrid GridOf(const Field& field) {
    // The grid is set up from the field but gets its potentials only from the sweep, so both steps
    // must come before it is used.
    PotentialGrid grid(field);
    field.Sweep(grid);
    return grid;
}

TEST(KindOfTable, TracedWhenMostRowsShareTheirValueWithTwoOthers) {
    const Field& field = UniformField();
    struct Case {
        std::vector<double> values;
        TableKind kind;
    };
    // A value counts once three rows have it. In the second case the pair of 4s does not, leaving
    // 3 of 7, which is under half; a table of just two equal rows is a scan for the same reason.
    for (const Case& c :
         {Case{{2, 2, 2, 4, 4, 4}, TableKind::Traced},
          Case{{2, 2, 2, 4, 4, 5, 6}, TableKind::Scan},    // 3 of 7 share
          Case{{2, 2, 2, 2, 5, 6, 7}, TableKind::Traced},  // 4 of 7
          Case{{1, 2, 3, 4, 5, 6}, TableKind::Scan}, Case{{3, 3}, TableKind::Scan}}) {
        std::string rows;
        for (std::size_t i = 0; i < c.values.size(); ++i) rows += Row(10 + i, 20, c.values[i]);
        EXPECT_EQ(KindOfTable(Compared(rows, field)), c.kind) << rows;
    }
    // The values compared as numbers, not as texts.
    const auto spelled = Compared("1,1,2\n2,1,2.0\n3,1,2e0\n4,1,5\n", field);
    EXPECT_EQ(KindOfTable(spelled), TableKind::Traced);
    // A kind that is asked for overrides the guess.
    EXPECT_EQ(KindOfTable(spelled, TableKind::Scan), TableKind::Scan);
}

TEST(TracedLines, ShuffledPointsRoundTheCoaxComeOutInOrderAndClosed) {
    const ElectrodeField& field = CoaxField();
    std::vector<int> degrees(12);
    std::iota(degrees.begin(), degrees.end(), 0);
    // The seed is fixed, but standard libraries may shuffle differently, so nothing below may
    // depend on the order drawn.
    std::shuffle(degrees.begin(), degrees.end(), std::mt19937(40));
    std::string rows;
    // The points a little off the circle of r = 30 px, all read at its potential, and two
    // readings of another value that make no line.
    const double value = std::round(CoaxPotential(30) * 100) / 100;
    for (const int k : degrees) {
        // k counts steps of 30 degrees; sin(k) only serves as an uneven wobble of up to 0.3 px.
        const double r = 30 + 0.3 * std::sin(k), angle = k * M_PI / 6;
        rows += Row(kCoaxX + r * std::cos(angle), kCoaxY + r * std::sin(angle), value);
    }
    rows += Row(kCoaxX + 40, kCoaxY, 20) + Row(kCoaxX - 40, kCoaxY, 20);
    const std::vector<ComparedPoint> points = Compared(rows, field);
    const std::vector<TracedLine> lines = TracedLines(field, GridOf(field), points);
    ASSERT_EQ(lines.size(), 1u);
    const TracedLine& line = lines[0];
    EXPECT_EQ(line.value, value);
    EXPECT_TRUE(line.closed);
    // Twelve points and the first one again, which closes the line.
    ASSERT_EQ(line.vertices.size(), 13u);
    EXPECT_EQ(line.vertices.front().x, line.vertices.back().x);
    EXPECT_EQ(line.vertices.front().y, line.vertices.back().y);
    // Round the circle one way, 30 degrees a step.
    int turn = 0;
    for (std::size_t i = 0; i + 1 < line.vertices.size(); ++i) {
        const auto angle = [&](LinePoint p) { return std::atan2(p.y - kCoaxY, p.x - kCoaxX); };
        // The remainder wraps the step into -180 to 180 degrees. From 150 degrees on to -180,
        // atan2's jump gives -330, which becomes the true 30.
        const double step =
            std::remainder(angle(line.vertices[i + 1]) - angle(line.vertices[i]), 2 * M_PI) * 180 /
            M_PI;
        EXPECT_NEAR(std::fabs(step), 30, 1e-6);
        turn += step > 0 ? 1 : -1;
    }
    // Steps both ways would cancel, so 12 of either sign means that the line never turns back.
    EXPECT_EQ(std::abs(turn), 12);
    EXPECT_EQ(line.withOffset, 12u);
    EXPECT_LT(line.largestOffset, 0.5);
}

TEST(TracedLines, OpenLineInOrderWithItsOffsets) {
    // V = 10 - x / 10: the 5 V line is x = 50, and points 1 px beside it are 1 px off.
    const ElectrodeField& field = UniformField();
    const std::vector<ComparedPoint> points =
        Compared(Row(49, 30, 5) + Row(50, 3, 5) + Row(51, 20, 5) + Row(50, 10, 5), field);
    const std::vector<TracedLine> lines = TracedLines(field, GridOf(field), points);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0].closed);
    ASSERT_EQ(lines[0].vertices.size(), 4u);
    std::vector<double> ys;
    for (const LinePoint p : lines[0].vertices) ys.push_back(p.y);
    // The line may run from either end; only the order along it matters.
    EXPECT_TRUE(std::is_sorted(ys.begin(), ys.end()) || std::is_sorted(ys.rbegin(), ys.rend()));
    EXPECT_EQ(lines[0].withOffset, 4u);
    // The offsets are 1, 0, 1 and 0 px, and the mean takes their sizes, so it is 2 / 4 = 0.5.
    EXPECT_NEAR(lines[0].meanOffset, 0.5, 1e-3);
    EXPECT_NEAR(lines[0].largestOffset, 1, 1e-3);
}

TEST(StudentLinesOf, AGridScanOfAUniformFieldLooksTracedUnlessAskedAsAScan) {
    // Whole columns of one value: the guess is traced, each column a line.
    const ElectrodeField& field = UniformField();
    std::string rows;
    for (int x = 10; x <= 90; x += 20)
        for (int y = 5; y <= 35; y += 10) rows += Row(x, y, 10 - x / 10.0);
    const Comparison compared = CompareMeasurements("x,y,V\n" + rows, "m.csv", field, 1);
    const PotentialGrid grid = GridOf(field);
    // The level of 5 V does not limit a traced table: the columns at 9, 7, 5, 3 and 1 V each give
    // a line of four points.
    const StudentLines traced = StudentLinesOf(field, grid, compared, {5});
    EXPECT_EQ(traced.kind, TableKind::Traced);
    ASSERT_EQ(traced.lines.size(), 5u);
    // Offsets worked out for the lines though the comparison had none: each point on its
    // line, 0 units off.
    EXPECT_EQ(traced.traced[0].withOffset, 4u);
    EXPECT_LT(traced.traced[0].largestOffset, 1e-3);

    const StudentLines scan = StudentLinesOf(field, grid, compared, {5}, TableKind::Scan);
    EXPECT_EQ(scan.kind, TableKind::Scan);
    EXPECT_FALSE(scan.problem);
    // As a scan, the same readings give one contour for the one level, along the column that reads
    // 5 V.
    ASSERT_EQ(scan.lines.size(), 1u);
    for (const LinePoint p : scan.lines[0].points) EXPECT_NEAR(p.x, 50, 1e-9);

    const Comparison two = CompareMeasurements("1,1,5\n2,2,4\n", "m.csv", field, 1);
    // The level lies between the two readings of 5 and 4 V, so it is the number of points that
    // prevents a line.
    const StudentLines none = StudentLinesOf(field, grid, two, {4.5});
    EXPECT_EQ(none.problem, ScanProblem::TooFewPoints);
    EXPECT_TRUE(none.lines.empty());
}

}  // namespace
