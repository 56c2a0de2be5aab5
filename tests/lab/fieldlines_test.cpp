#include "fieldlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <numbers>
#include <utility>

#include "equipotentials.h"
#include "figurelines.h"
#include "linechecks.h"
#include "potential.h"
#include "potentialgrid.h"

namespace {

const TTankInput kDefaultTank{150, 150, 100, 0, 0, 100, 100};
const TTankInput kSaddleTank{150, 150, 100, 0, 100, 0, 100};
const TTankInput kMixedTank{120, 80, 100, -30, 55, 100, 100};

double Degrees(double radians) { return radians * 180 / std::numbers::pi; }

// The angle between a chord and the field E = -grad V at a point.
double AngleToField(const SeriesField& series, LinePoint from, LinePoint to, LinePoint at) {
    const FieldGradient g = series.Gradient(at.x, at.y);
    const double ex = static_cast<double>(-g.dVdx), ey = static_cast<double>(-g.dVdy);
    const double cx = to.x - from.x, cy = to.y - from.y;
    return Degrees(std::atan2(std::fabs(cx * ey - cy * ex), cx * ex + cy * ey));
}

struct LineShape {
    double length = 0;
    double turning = 0;  // total absolute turning, degrees
};

// What every field line must be: inside the tank, vertices at most 1 px apart, each chord
// within 3 degrees of the field at its start and its middle, the literal series falling
// strictly from vertex to vertex.
LineShape ExpectSoundFieldLine(const SeriesField& series, const std::vector<LinePoint>& points) {
    LineShape shape;
    long double previous = PotentialAtPoint(series.Input(), points[0].x, points[0].y);
    for (std::size_t v = 1; v < points.size(); ++v) {
        const LinePoint a = points[v - 1], b = points[v];
        EXPECT_TRUE(InsideTank(series.Input(), b)) << b.x << "," << b.y;
        EXPECT_LE(Distance(a, b), 1.0);
        EXPECT_LE(AngleToField(series, a, b, a), 3.0) << "at " << a.x << "," << a.y;
        EXPECT_LE(AngleToField(series, a, b, {(a.x + b.x) / 2, (a.y + b.y) / 2}), 3.0)
            << "after " << a.x << "," << a.y;
        const long double potential = PotentialAtPoint(series.Input(), b.x, b.y);
        EXPECT_LT(potential, previous) << "at " << b.x << "," << b.y;
        previous = potential;
        shape.length += Distance(a, b);
        if (v >= 2) {
            const LinePoint o = points[v - 2];
            shape.turning += Degrees(std::fabs(
                std::remainder(std::atan2(b.y - a.y, b.x - a.x) - std::atan2(a.y - o.y, a.x - o.x),
                               2 * std::numbers::pi)));
        }
    }
    return shape;
}

bool OnEdge(const TTankInput& input, LinePoint p) {
    return p.x == 0 || p.y == 0 || p.x == input.Length || p.y == input.Height;
}

TEST(FieldLines, OnTheDefaultTankRunFromThe100VoltPlatesToThe0VoltOnes) {
    const SweptTank& tank = Swept(kDefaultTank);
    const std::vector<TankLine> lines = TraceFieldLines(tank.series, 12, 3);
    ASSERT_EQ(lines.size(), 12u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TankLine& line = lines[i];
        EXPECT_EQ(line.kind, LineKind::Field);
        EXPECT_EQ(line.number, static_cast<int>(3 + i));
        const LinePoint seed = line.points.front(), end = line.points.back();
        EXPECT_DOUBLE_EQ(line.value, static_cast<double>(tank.series.Potential(seed.x, seed.y)));
        EXPECT_TRUE(seed.x == 1 || seed.y == 1) << "seed beside a 100 V plate";
        EXPECT_TRUE(end.x == 150 || end.y == 150) << "ends on a 0 V plate";
        ExpectSoundFieldLine(tank.series, line.points);
    }
}

// Mirroring the default tank in its diagonal swaps the 100 V plates and the 0 V ones, and
// the seeds in their order with them.
TEST(FieldLines, SeedsGoRoundTheTankInOrder) {
    const SweptTank& tank = Swept(kDefaultTank);
    const std::vector<LinePoint> seeds = tank.series.FieldLineSeeds(8);
    ASSERT_EQ(seeds.size(), 8u);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        EXPECT_NEAR(seeds[i].x, seeds[seeds.size() - 1 - i].y, 1e-9);
        if (i > 0 && i < 4) {
            EXPECT_GT(seeds[i].x, seeds[i - 1].x);
        }
    }
    EXPECT_TRUE(tank.series.FieldLineSeeds(0).empty());
    EXPECT_TRUE(SeriesField({1, 1, 100, 0, 0, 100, 100}).FieldLineSeeds(12).empty());
    EXPECT_TRUE(SeriesField({20, 20, 0, 0, 0, 0, 100}).FieldLineSeeds(12).empty());
}

// Where the field is singular, beside a corner between different plates, no seed: the
// lines spread over the tank, a tenth of the shorter side or more from every corner.
TEST(FieldLines, SeedsKeepAwayFromTheCorners) {
    for (const TTankInput& input :
         {kDefaultTank, kMixedTank, TTankInput{300, 120, 0, 50, 100, -20, 100}}) {
        const std::vector<LinePoint> seeds = Swept(input).series.FieldLineSeeds(12);
        ASSERT_EQ(seeds.size(), 12u);
        const double reach = std::min(input.Length, input.Height) / 10.0;
        for (const LinePoint seed : seeds)
            for (const LinePoint corner : {LinePoint{0, 0}, LinePoint{double(input.Length), 0},
                                           LinePoint{0, double(input.Height)},
                                           LinePoint{double(input.Length), double(input.Height)}})
                EXPECT_GT(Distance(seed, corner), reach) << seed.x << "," << seed.y;
    }
    // The default tank's 100 V plates, evenly: six seeds at equal steps on each, 15 px or
    // more from either corner.
    const std::vector<LinePoint> seeds = Swept(kDefaultTank).series.FieldLineSeeds(12);
    for (std::size_t i = 2; i < 6; ++i)
        EXPECT_NEAR(seeds[i].x - seeds[i - 1].x, seeds[2].x - seeds[1].x, 1e-9);
    EXPECT_GE(seeds[0].x, 15);
    EXPECT_LE(seeds[5].x, 135);
}

TEST(FieldLines, FollowTheFieldOnATankWithFourVoltages) {
    const SweptTank& tank = Swept(kMixedTank);
    const std::vector<TankLine> lines = TraceFieldLines(tank.series, 12);
    EXPECT_EQ(lines.size(), 12u);
    for (const TankLine& line : lines) ExpectSoundFieldLine(tank.series, line.points);
}

// Beside a corner between plates at different voltages the truncated series rings; a line
// started there ends on a plate or where the field stops falling, without spinning.
TEST(FieldLines, EndCleanlyBesideCornersBetweenDifferentPlates) {
    const SeriesField& series = Swept(kDefaultTank).series;
    const LinePoint seeds[] = {{149, 1}, {148.5, 1}, {149.5, 0.5},
                               {1, 149}, {147, 3},   {0.5, 149.9}};
    for (const LinePoint seed : seeds) {
        const std::vector<LinePoint> points = TraceFieldLine(series, seed);
        const LineShape shape = ExpectSoundFieldLine(series, points);
        EXPECT_LT(shape.length, 20) << seed.x << "," << seed.y;
        EXPECT_LT(shape.turning, 360) << seed.x << "," << seed.y;
    }
}

// Straight down the saddle tank's axis the field vanishes at the centre: the line ends
// there instead of turning back or leaving along the other axis.
TEST(FieldLines, EndCleanlyAtASaddlePoint) {
    const SeriesField& series = Swept(kSaddleTank).series;
    for (const LinePoint seed : {LinePoint{75, 1}, LinePoint{75, 149}}) {
        const std::vector<LinePoint> points = TraceFieldLine(series, seed);
        const LineShape shape = ExpectSoundFieldLine(series, points);
        EXPECT_LT(Distance(points.back(), {75, 75}), 0.5) << seed.y;
        EXPECT_LT(shape.turning, 5) << seed.y;
        EXPECT_FALSE(OnEdge(kSaddleTank, points.back()));
    }
}

TEST(FieldLines, ASeedOutsideTheTankIsALineOfItsOwnPointOnly) {
    const SeriesField& series = Swept(kDefaultTank).series;
    EXPECT_EQ(TraceFieldLine(series, {-1, 5}).size(), 1u);
}

}  // namespace

namespace {

// The same lines, point for point, in the same order with the same numbers.
void ExpectSameLines(const std::vector<TankLine>& expected, const std::vector<TankLine>& lines,
                     const char* how) {
    ASSERT_EQ(lines.size(), expected.size()) << how;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i].kind, expected[i].kind) << how;
        EXPECT_EQ(lines[i].value, expected[i].value) << how;
        EXPECT_EQ(lines[i].number, expected[i].number) << how;
        ASSERT_EQ(lines[i].points.size(), expected[i].points.size()) << how << " " << i;
        for (std::size_t j = 0; j < expected[i].points.size(); ++j) {
            EXPECT_EQ(lines[i].points[j].x, expected[i].points[j].x) << how;
            EXPECT_EQ(lines[i].points[j].y, expected[i].points[j].y) << how;
        }
    }
}

}  // namespace

// Lines traced side by side on threads, or part by part in any order and joined, are the
// lines of one thread: the equipotentials level by level, then the field lines.
TEST(FigureLines, ThreadsAndPartsTraceTheSameLines) {
    const TTankInput tank{150, 120, 100, -20, 35, 100, 100};
    const SeriesField series(tank);
    PotentialGrid grid(tank);
    SweepPotentials(tank, grid);
    const std::vector<double> levels = BandEdges(tank);
    std::vector<TankLine> serial = TraceEquipotentials(series, grid, levels);
    for (TankLine& line : TraceFieldLines(series, 12, static_cast<int>(serial.size()) + 1))
        serial.push_back(std::move(line));
    ASSERT_GT(serial.size(), 12u);
    ExpectSameLines(serial, TraceFigureLines(series, grid, levels, 12), "one thread");

    int threadsSetUp = 0;
    std::mutex counting;
    const SweepThreads three{3, [&] {
                                 std::lock_guard lock(counting);
                                 ++threadsSetUp;
                             }};
    ExpectSameLines(serial, TraceFigureLines(series, grid, levels, 12, three), "three threads");
    EXPECT_EQ(threadsSetUp, 3);

    const FigureLineParts parts(series, levels, 12);
    ASSERT_EQ(parts.Count(), levels.size() + 12);
    std::vector<std::vector<TankLine>> traced(parts.Count());
    for (std::size_t part = parts.Count(); part-- > 0;) traced[part] = parts.Trace(grid, part);
    ExpectSameLines(serial, JoinFigureLines(std::move(traced)), "parts");
}
