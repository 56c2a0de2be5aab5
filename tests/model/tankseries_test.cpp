#include "tankseries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "mathfaults.h"

namespace {

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// A value's ten bytes, or the fault that replaced it.
std::string Outcome(const std::function<long double()>& evaluate) {
    try {
        const long double v = evaluate();
        unsigned char bytes[10];
        std::memcpy(bytes, &v, sizeof bytes);
        std::ostringstream text;
        text.precision(21);
        text << v << " [";
        for (int i = 9; i >= 0; --i) text << std::hex << int{bytes[i]} << ' ';
        text << ']';
        return text.str();
    } catch (const EMathError& e) {
        return e.Message();
    }
}

struct SeriesCase {
    const char* name;
    TTankInput tank;
    int terms;
};

void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.name; }

// Integer points across and around the tank, real points spread over it and beyond its
// walls, points just off the walls, points far enough out to overflow, and points where
// only the last harmonic's e^z overflows or its 0.25 / h does, or just does not.
std::vector<std::pair<long double, long double>> ProbePoints(const TTankInput& tank, int terms) {
    const long double L = tank.Length, H = tank.Height;
    std::vector<std::pair<long double, long double>> points;
    for (const long double fx : {0.0L, 0.25L, 0.5L, 1.0L})
        for (const long double fy : {0.0L, 0.5L, 1.0L})
            points.emplace_back(std::round(fx * L), std::round(fy * H));
    points.emplace_back(-2, 3);
    points.emplace_back(L + 1, H + 2);
    // A low-discrepancy walk over [-0.1, 1.1] of each side.
    long double a = 0.5L, b = 0.5L;
    for (int i = 0; i < 40; ++i) {
        a = std::fmod(a + 0.6180339887498948482L, 1.0L);
        b = std::fmod(b + 0.7548776662466927600L, 1.0L);
        points.emplace_back((1.2L * a - 0.1L) * L, (1.2L * b - 0.1L) * H);
    }
    for (const long double tiny : {1e-300L, 1e-12L, 0.001L}) {
        points.emplace_back(tiny, H / 3);
        points.emplace_back(L - tiny, H / 3);
        points.emplace_back(L / 3, tiny);
        points.emplace_back(L / 3, H - tiny);
    }
    points.emplace_back(1e6L, H / 2);
    points.emplace_back(-1e6L, H / 2);
    points.emplace_back(L / 2, 1e6L);
    points.emplace_back(L / 2, -1e6L);
    for (const long double z : {11356.4L, 11356.6L, -11356.4L, -11360.0L}) {
        const long double reach = z / (terms * 3.14159265358979323846L);
        points.emplace_back(reach * H, H / 2);
        points.emplace_back(L / 2, reach * L);
    }
    return points;
}

class TankSeriesAgreement : public testing::TestWithParam<SeriesCase> {};

TEST_P(TankSeriesAgreement, PotentialGivesTheLiteralBitsAndFaults) {
    const SeriesCase& c = GetParam();
    const TankSeries series(c.tank, c.terms);
    for (const auto& [x, y] : ProbePoints(c.tank, c.terms)) {
        const std::string literal =
            Outcome([&] { return PotentialAtPoint(c.tank, x, y, c.terms); });
        EXPECT_EQ(Outcome([&] { return series.Potential(x, y); }), literal)
            << "(" << static_cast<double>(x) << ", " << static_cast<double>(y) << ")";
    }
}

TEST_P(TankSeriesAgreement, GridPointsKeepPotentialAtBits) {
    const SeriesCase& c = GetParam();
    const TankSeries series(c.tank, c.terms);
    for (const std::int32_t x : {0, 1, c.tank.Length / 2, c.tank.Length})
        for (const std::int32_t y : {0, 1, c.tank.Height / 2, c.tank.Height})
            EXPECT_EQ(Outcome([&] { return series.Potential(x, y); }),
                      Outcome([&] { return PotentialAt(c.tank, x, y, c.terms); }))
                << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Tanks, TankSeriesAgreement,
    testing::Values(
        SeriesCase{"Default", {150, 150, 100, 0, 0, 100, 100}, 50},
        SeriesCase{"DefaultOneHarmonic", {150, 150, 100, 0, 0, 100, 100}, 1},
        SeriesCase{"Default1000", {150, 150, 100, 0, 0, 100, 100}, 1000},
        SeriesCase{"AllPlates7", {120, 80, 100, -30, 45, 70, 100}, 7},
        SeriesCase{"AllPlates257", {120, 80, 100, -30, 45, 70, 100}, 257},
        SeriesCase{"Widest506x7", {506, 7, 100, 0, 0, 100, 100}, 50},
        SeriesCase{"Tall18x65At51", {18, 65, 10, 20, 30, 40, 100}, 51},
        SeriesCase{"UnlikeVolts", {24, 18, 1e-3, 7.25e5, -3.3e10, 123.456, 100}, 50},
        SeriesCase{"SubnormalVolts", {20, 20, -5e-324, -5e-324, -5e-324, -5e-324, 100}, 50},
        SeriesCase{"OverflowingSums", {10, 10, 1.5e308, -1.5e308, 1.5e308, 1.2e308, 100}, 50},
        SeriesCase{"Zero150x0", {150, 0, 100, 0, 0, 100, 100}, 50},
        SeriesCase{"Zero0x150", {0, 150, 100, 0, 0, 100, 100}, 50},
        SeriesCase{"Zero0x0", {0, 0, 100, 0, 0, 100, 100}, 50},
        SeriesCase{"Overflow47x13At1000", {47, 13, 100, 0, 0, 100, 100}, 1000}),
    [](const testing::TestParamInfo<SeriesCase>& info) { return info.param.name; });

// Calls along a line reuse its factors; calls that alternate between series, or between
// -0 and +0, or run on another thread at once, must not take another's.
TEST(TankSeries, LinesSharedBetweenCallsKeepEachSeriesOwnBits) {
    const TTankInput square{150, 150, 100, 0, 0, 100, 100},
        allPlates{30, 20, -50, 75, -12.5, 100, 100};
    const TankSeries first(square), second(allPlates, 257);
    const auto check = [](const TankSeries& series, long double x, long double y) {
        return Outcome([&] { return series.Potential(x, y); }) ==
               Outcome([&] { return PotentialAtPoint(series.Input(), x, y, series.Terms()); });
    };
    std::thread other([&] {
        for (int i = 0; i < 20; ++i) EXPECT_TRUE(check(second, 3 + i * 0.37L, -0.0L)) << i;
    });
    for (int i = 0; i < 20; ++i) {
        const long double x = 3 + i * 0.37L;
        EXPECT_TRUE(check(first, x, 7.5L)) << i;
        EXPECT_TRUE(check(second, x, 7.5L)) << i;
        EXPECT_TRUE(check(second, x, -0.0L)) << i;
        EXPECT_TRUE(check(second, x, 0.0L)) << i;
        EXPECT_TRUE(check(TankSeries(square, 3), x, 7.5L)) << i;
    }
    other.join();
}

TEST(TankSeries, RealPointsLieBetweenTheirGridNeighbours) {
    const TankSeries series({150, 150, 100, 0, 0, 100, 100});
    const long double mid = series.Potential(10.5L, 10);
    EXPECT_LT(mid, series.Potential(10, 10));
    EXPECT_GT(mid, series.Potential(11, 10));
}

TEST(TankSeries, TermsChooseTheNumberOfHarmonics) {
    const TTankInput tank{150, 150, 100, 0, 0, 100, 100};
    EXPECT_EQ(TankSeries(tank, 7).Terms(), 7);
    EXPECT_TRUE(SameBits(TankSeries(tank, 7).Potential(30, 40), PotentialAt(tank, 30, 40, 7)));
    EXPECT_FALSE(SameBits(PotentialAt(tank, 30, 40, 7), PotentialAt(tank, 30, 40)));
    EXPECT_THROW(TankSeries(tank, kMaxTerms + 1), std::out_of_range);
}

// The term-by-term derivative against a central difference of the series itself, on a
// tank with all four plates in use; the difference's own error at h = 1e-4 is ~1e-7.
TEST(TankSeries, GradientMatchesTheSeriesSlope) {
    const TTankInput tank{120, 80, 100, -30, 45, 70, 100};
    const long double h = 1e-4L;
    for (const int terms : {50, 7, 400}) {
        const TankSeries series(tank, terms);
        for (auto [x, y] :
             {std::pair{10.25L, 12.5L}, {60.0L, 40.0L}, {110.75L, 70.0L}, {3.0L, 77.0L}}) {
            const FieldGradient g = series.Gradient(x, y);
            const long double dx =
                (series.Potential(x + h, y) - series.Potential(x - h, y)) / (2 * h);
            const long double dy =
                (series.Potential(x, y + h) - series.Potential(x, y - h)) / (2 * h);
            EXPECT_NEAR(static_cast<double>(g.dVdx), static_cast<double>(dx), 1e-5)
                << terms << ": " << x << ", " << y;
            EXPECT_NEAR(static_cast<double>(g.dVdy), static_cast<double>(dy), 1e-5)
                << terms << ": " << x << ", " << y;
        }
    }
}

// The gradient as the series' literal derivative gave it, every factor evaluated afresh
// (21 digits: the exact extended values).
struct GradientCase {
    TTankInput tank;
    int terms;
    long double x, y, dVdx, dVdy;
};

TEST(TankSeries, GradientKeepsTheLiteralDerivativesBits) {
    const TTankInput square{150, 150, 100, 0, 0, 100, 100};
    const TTankInput allPlates{120, 80, 100, -30, 45, 70, 100};
    const GradientCase cases[] = {
        {square, 50, 10.25L, 12.5L, -0.121474208034762894815L, -0.0997080783362191526846L},
        {square, 50, 75, 2, -0.0274936075558092896454L, -0.950462288021396143624L},
        {allPlates, 50, 60, 40, -0.47397761437840786532L, -0.663017890844074978462L},
        {allPlates, 50, 110.75L, 70, -2.82397555849024067668L, 2.13441852784386796411L},
        {allPlates, 7, 3, 77, 0.848001971021486450971L, -6.88818196599403221063L},
        {allPlates, 1000, 33.3L, 1.5L, 0.00526041129072620432447L, -0.990606910188043073202L},
        {{30, 20, -50, 75, -12.5, 100, 100},
         257,
         -4.5L,
         25.25L,
         -1.40778717525340245026e+80L,
         5.16136815069013725121e+79L},
        {{506, 7, 100, 0, 0, 100, 100},
         50,
         250.5L,
         3.5L,
         0.0838951900511117697705L,
         -14.3930233684559193792L},
    };
    for (const GradientCase& c : cases) {
        const FieldGradient g = TankSeries(c.tank, c.terms).Gradient(c.x, c.y);
        EXPECT_TRUE(SameBits(g.dVdx, c.dVdx)) << c.terms << ": " << c.x << ", " << c.y;
        EXPECT_TRUE(SameBits(g.dVdy, c.dVdy)) << c.terms << ": " << c.x << ", " << c.y;
    }
}

TEST(TankSeries, GradientFaultsAsTheSeriesDoes) {
    EXPECT_THROW(TankSeries({150, 0, 100, 0, 0, 100, 100}).Gradient(1, 1), EZeroDivide);
    EXPECT_THROW(TankSeries({0, 0, 100, 0, 0, 100, 100}).Gradient(1, 1), EInvalidOp);
    EXPECT_THROW(TankSeries({0, 150, 100, 0, 0, 100, 100}).Gradient(1, 1), EZeroDivide);
    EXPECT_THROW(TankSeries({723, 10, 100, 0, 0, 100, 100}).Gradient(1, 1), EOverflow);
    EXPECT_THROW(TankSeries({47, 13, 100, 0, 0, 100, 100}, 1000).Gradient(1, 1), EOverflow);
    // Far outside the tank through p.
    const TankSeries series({150, 150, 100, 0, 0, 100, 100});
    EXPECT_THROW(series.Gradient(1e6L, 10), EOverflow);
    EXPECT_THROW(series.Gradient(-1e6L, 10), EMathError);
    // Only the fiftieth harmonic reaches e^11356.6 there.
    EXPECT_THROW(series.Gradient(11356.6L / (50 * 3.14159265358979323846L) * 150, 10), EOverflow);
    EXPECT_NO_THROW(series.Gradient(75, 75));
}

}  // namespace
