#include "equipotentials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "linechecks.h"
#include "mapsweep.h"
#include "potential.h"

namespace {

const TTankInput kDefaultTank{150, 150, 100, 0, 0, 100, 100};
// Facing plates share a voltage: the centre is a saddle point at 50 V.
const TTankInput kSaddleTank{150, 150, 100, 0, 100, 0, 100};
const TTankInput kWideTank{100, 50, 100, 0, 0, 0, 100};
const TTankInput kMixedTank{120, 80, 100, -30, 55, 100, 100};

TEST(DefaultLevels, AreTheBandEdgesStrictlyBetweenThePlates) {
    const struct {
        TTankInput input;
        std::vector<double> levels;
    } cases[] = {
        {kDefaultTank, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {kMixedTank, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {{150, 150, 100, 0, 0, 100, 200},
         {20, 40, 60, 80}},                               // 100 V is no level: not strictly inside
        {{150, 150, 55, 20, 30, 41, 100}, {30, 40, 50}},  // a plate at 30 V is not inside
        {{150, 150, 100, 100, 100, 100, 100}, {}},        // no voltage between
        {{150, 150, 100, 0, 0, 100, 0}, {}},              // N = 0
        {{150, 150, 100, 0, 0, 100, -100}, {}},           // N < 0
        {{150, 150, 1, 0, 0, 1, 1},
         {0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6000000000000001, 0.7000000000000001, 0.8,
          0.9}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultLevels(SeriesField(c.input), c.input.VMax), c.levels) << c.input.VMax;
}

class EquipotentialsOf : public testing::TestWithParam<std::pair<const char*, TTankInput>> {};

bool AlongOneWall(const TTankInput& input, LinePoint a, LinePoint b) {
    return (a.x == b.x && (a.x == 0 || a.x == input.Length)) ||
           (a.y == b.y && (a.y == 0 || a.y == input.Height));
}

// Every vertex on its level within 1e-6 V of the literal series at that real point, on a
// grid edge, inside the tank; consecutive vertices in one cell, or joined along a plate;
// lines numbered in order.
TEST_P(EquipotentialsOf, TankLieOnTheirLevelsStepByCellsAndStayInside) {
    const SweptTank& tank = Swept(GetParam().second);
    const std::vector<double> levels = BandEdges(tank.input);
    const std::vector<TankLine> lines = TraceEquipotentials(tank.series, tank.grid, levels, 5);
    ASSERT_FALSE(lines.empty());
    std::set<double> levelsWithLines;
    double worstOffset = 0, widestStep = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TankLine& line = lines[i];
        EXPECT_EQ(line.kind, LineKind::Equipotential);
        EXPECT_EQ(line.number, static_cast<int>(5 + i));
        ASSERT_GE(line.points.size(), 2u) << line.number;
        levelsWithLines.insert(line.value);
        for (std::size_t v = 0; v < line.points.size(); ++v) {
            const LinePoint point = line.points[v];
            ASSERT_TRUE(InsideTank(tank.input, point)) << point.x << "," << point.y;
            EXPECT_TRUE(point.x == std::floor(point.x) || point.y == std::floor(point.y))
                << "off the grid's edges: " << point.x << "," << point.y;
            const double offset = std::fabs(
                static_cast<double>(PotentialAtPoint(tank.input, point.x, point.y) - line.value));
            worstOffset = std::max(worstOffset, offset);
            if (v > 0 && !AlongOneWall(tank.input, line.points[v - 1], point))
                widestStep = std::max(widestStep, Distance(line.points[v - 1], point));
        }
    }
    EXPECT_LE(worstOffset, 1e-6);
    EXPECT_LE(widestStep, std::sqrt(2.0));
    EXPECT_EQ(levelsWithLines, std::set<double>(levels.begin(), levels.end()));
    RecordProperty("worst_offset_volts", std::to_string(worstOffset));
}

INSTANTIATE_TEST_SUITE_P(Tanks, EquipotentialsOf,
                         testing::Values(std::pair{"Default", kDefaultTank},
                                         std::pair{"Saddle", kSaddleTank},
                                         std::pair{"Wide", kWideTank},
                                         std::pair{"Mixed", kMixedTank}),
                         [](const auto& info) { return std::string(info.param.first); });

// By symmetry the default tank's 50 V line is the diagonal x + y = 150, up to the series'
// truncation, which is far below 1e-6 px at 30 px from every plate.
TEST(Equipotentials, FiftyVoltsOnTheDefaultTankIsItsDiagonal) {
    const SweptTank& tank = Swept(kDefaultTank);
    const std::vector<TankLine> lines = TraceEquipotentials(tank.series, tank.grid, {50});
    std::size_t checked = 0;
    for (const TankLine& line : lines) {
        for (const LinePoint point : line.points) {
            if (std::min({point.x, point.y, 150 - point.x, 150 - point.y}) < 30) continue;
            EXPECT_NEAR(point.x + point.y, 150, 1e-6);
            ++checked;
        }
    }
    EXPECT_GT(checked, 80u);
}

// Each level crosses the default tank from the left plate's foot to the top plate's end.
TEST(Equipotentials, EachDefaultLevelCrossesTheTankBetweenThe100VoltPlates) {
    const SweptTank& tank = Swept(kDefaultTank);
    const std::vector<TankLine> lines =
        TraceEquipotentials(tank.series, tank.grid, BandEdges(kDefaultTank));
    std::set<double> crossing;
    for (const TankLine& line : lines) {
        const LinePoint a = line.points.front(), b = line.points.back();
        const auto onLeftFoot = [](LinePoint p) { return p.x == 0 && p.y > 140; };
        const auto onTopEnd = [](LinePoint p) { return p.y == 0 && p.x > 140; };
        if ((onLeftFoot(a) && onTopEnd(b)) || (onLeftFoot(b) && onTopEnd(a)))
            crossing.insert(line.value);
    }
    EXPECT_EQ(crossing.size(), 9u);
}

// At the saddle the 50 V level crosses itself: two lines come to the centre and neither
// visits a point twice.
TEST(Equipotentials, BranchesThroughASaddleAreSeparateLines) {
    const SweptTank& tank = Swept(kSaddleTank);
    const std::vector<TankLine> lines = TraceEquipotentials(tank.series, tank.grid, {50});
    int throughCentre = 0;
    for (const TankLine& line : lines) {
        std::set<std::pair<double, double>> seen;
        const bool closed = line.points.front().x == line.points.back().x &&
                            line.points.front().y == line.points.back().y;
        for (std::size_t v = 0; v + (closed ? 1 : 0) < line.points.size(); ++v)
            EXPECT_TRUE(seen.emplace(line.points[v].x, line.points[v].y).second)
                << "line " << line.number << " visits " << line.points[v].x << ","
                << line.points[v].y << " twice";
        for (const LinePoint point : line.points) {
            if (Distance(point, {75, 75}) < 1) {
                ++throughCentre;
                break;
            }
        }
    }
    EXPECT_EQ(throughCentre, 2);
}

// The lines of a tank traced on a series of `terms` harmonics.
std::vector<TankLine> LinesAt(const TTankInput& input, int terms, std::vector<double> levels) {
    const SeriesField series(input, terms);
    PotentialGrid grid(input);
    SweepPotentials(input, grid, SweepEngine::Fast, terms);
    return TraceEquipotentials(series, grid, levels);
}

const TTankInput kLongTank{300, 120, 0, 50, 100, -20, 100};

// Tanks whose every level is one line of the true potential, from 1 harmonic on: the
// truncated series' 0 at a corner point, its ringing along a plate (around 50 V along the
// long tank's right plate, at its own voltage) leave no piece of their own, and the arches
// that the ringing breaks a line into along a plate (90 V along the 100 V one at 3 and 5
// harmonics) come out joined, each vertex still on its level.
TEST(Equipotentials, EachLevelIsOneLineAtAnyNumberOfTerms) {
    const struct {
        TTankInput input;
        int terms;
    } cases[] = {{kDefaultTank, 3}, {kDefaultTank, 50}, {kLongTank, 1},   {kLongTank, 3},
                 {kLongTank, 5},    {kLongTank, 50},    {kLongTank, 1000}};
    for (const auto& c : cases) {
        const SeriesField series(c.input, c.terms);
        const std::vector<double> levels = BandEdges(c.input);
        const std::vector<TankLine> lines = LinesAt(c.input, c.terms, levels);
        std::map<double, int> linesPerLevel;
        double worstOffset = 0;
        for (const TankLine& line : lines) {
            ++linesPerLevel[line.value];
            for (const LinePoint point : line.points)
                worstOffset =
                    std::max(worstOffset, std::fabs(static_cast<double>(
                                              series.Potential(point.x, point.y) - line.value)));
        }
        EXPECT_LE(worstOffset, 1e-6) << c.input.Length << ", " << c.terms;
        EXPECT_EQ(linesPerLevel.size(), levels.size()) << c.input.Length << ", " << c.terms;
        for (const auto& [level, count] : linesPerLevel)
            EXPECT_EQ(count, 1) << level << " V on " << c.input.Length << ", " << c.terms;
    }
}

// The long tank's 50 V level leaves its plate, x = 300, once, into the tank.
TEST(Equipotentials, ALevelAtAPlatesVoltageLeavesThePlateOnce) {
    for (const int terms : {5, 50, 1000}) {
        const std::vector<TankLine> lines = LinesAt(kLongTank, terms, {50});
        ASSERT_EQ(lines.size(), 1u) << terms;
        const std::vector<LinePoint>& points = lines[0].points;
        const int endsOnPlate = (points.front().x == 300) + (points.back().x == 300);
        EXPECT_EQ(endsOnPlate, 1) << terms;
        const auto farthest = std::min_element(points.begin(), points.end(),
                                               [](LinePoint a, LinePoint b) { return a.x < b.x; });
        EXPECT_LT(farthest->x, 20) << terms;  // it crosses the tank
    }
}

// The long tank's 0 V level runs from its corner (0, 0), where the 0 V and -20 V plates
// meet, to the corner (0, 120); the series' 0 at the corner (300, 120) is no line.
TEST(Equipotentials, AZeroAtACornerPointIsNoLine) {
    const std::vector<TankLine> lines = LinesAt(kLongTank, 50, {0});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_GT(lines[0].points.size(), 100u);
}

// At 3 harmonics the ringing's wavelength along the default tank's plates is 100 px, and
// the 99 V level's arches along its 100 V plates reach 14 px into the tank: they are its
// line, broken by the series' dips, and stay, one line along each plate.
TEST(Equipotentials, ArchesAlongAPlateWithinTheRingingsWavelengthStay) {
    const std::vector<TankLine> lines = LinesAt(kDefaultTank, 3, {99});
    double reach = 0;
    std::set<int> platesAlong;
    for (const TankLine& line : lines) {
        const LinePoint a = line.points.front(), b = line.points.back();
        if (a.x == 0 && b.x == 0 && std::fabs(a.y - b.y) > 100) platesAlong.insert(4);
        if (a.y == 0 && b.y == 0 && std::fabs(a.x - b.x) > 100) platesAlong.insert(1);
        for (const LinePoint point : line.points)
            reach = std::max(reach, std::min(point.x, point.y));
    }
    EXPECT_EQ(platesAlong, (std::set<int>{1, 4}));
    EXPECT_GT(reach, 14);
}

// Facing plates alike: both real 25 V lines stay, beside the two 0 V plates, and so do
// both 50 V lines through the saddle.
TEST(Equipotentials, FacingPlatesKeepBothLinesOfALevel) {
    const SweptTank& saddle = Swept(kSaddleTank);
    const std::vector<TankLine> quarter = TraceEquipotentials(saddle.series, saddle.grid, {25});
    ASSERT_EQ(quarter.size(), 2u);
    EXPECT_NE(quarter[0].points.front().x < 75, quarter[1].points.front().x < 75);
    EXPECT_EQ(TraceEquipotentials(saddle.series, saddle.grid, {50}).size(), 2u);
}

// Plates all at one voltage: the true potential is that voltage everywhere, and what the
// truncated series draws below it, at its corners and along its plates, or at it, where
// its rounding makes small loops, is no line.
TEST(Equipotentials, TanksAtOneVoltageHaveNoLines) {
    EXPECT_TRUE(LinesAt({150, 150, 50, 50, 50, 50, 100}, 50, {50}).empty());
    for (const int terms : {3, 50})
        EXPECT_TRUE(LinesAt({150, 150, 100, 100, 100, 100, 100}, terms, {50, 99}).empty()) << terms;
}

TEST(Equipotentials, LevelsOutsideThePotentialsOrNotFiniteGiveNoLine) {
    const SweptTank& tank = Swept(kWideTank);
    EXPECT_TRUE(TraceEquipotentials(tank.series, tank.grid, {-5, 150, NAN, INFINITY}).empty());
}

}  // namespace
