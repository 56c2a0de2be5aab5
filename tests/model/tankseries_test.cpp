#include "tankseries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "exceptions.h"

namespace {

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

TEST(TankSeries, GridPointsGiveThePotentialAtBitsAndRealPointsLieBetween) {
    const TTankInput tank{150, 150, 100, 0, 0, 100, 100};
    const TankSeries series(tank);
    for (int x : {0, 10, 75, 144, 150})
        for (int y : {0, 10, 20, 120})
            EXPECT_TRUE(SameBits(series.Potential(x, y), PotentialAt(tank, x, y)))
                << x << ", " << y;
    const long double mid = series.Potential(10.5L, 10);
    EXPECT_LT(mid, series.Potential(10, 10));
    EXPECT_GT(mid, series.Potential(11, 10));
}

TEST(TankSeries, TermsChooseTheNumberOfHarmonics) {
    const TTankInput tank{150, 150, 100, 0, 0, 100, 100};
    EXPECT_TRUE(SameBits(TankSeries(tank, 7).Potential(30, 40), PotentialAt(tank, 30, 40, 7)));
    EXPECT_FALSE(SameBits(PotentialAt(tank, 30, 40, 7), PotentialAt(tank, 30, 40)));
}

// The term-by-term derivative against a central difference of the series itself, on a
// tank with all four plates in use; the difference's own error at h = 1e-4 is ~1e-7.
TEST(TankSeries, GradientMatchesTheSeriesSlope) {
    const TTankInput tank{120, 80, 100, -30, 45, 70, 100};
    const TankSeries series(tank);
    const long double h = 1e-4L;
    for (auto [x, y] :
         {std::pair{10.25L, 12.5L}, {60.0L, 40.0L}, {110.75L, 70.0L}, {3.0L, 77.0L}}) {
        const FieldGradient g = series.Gradient(x, y);
        const long double dx = (series.Potential(x + h, y) - series.Potential(x - h, y)) / (2 * h);
        const long double dy = (series.Potential(x, y + h) - series.Potential(x, y - h)) / (2 * h);
        EXPECT_NEAR(static_cast<double>(g.dVdx), static_cast<double>(dx), 1e-5) << x << ", " << y;
        EXPECT_NEAR(static_cast<double>(g.dVdy), static_cast<double>(dy), 1e-5) << x << ", " << y;
    }
}

TEST(TankSeries, GradientFaultsAsTheSeriesDoes) {
    EXPECT_THROW(TankSeries({150, 0, 100, 0, 0, 100, 100}).Gradient(1, 1), EZeroDivide);
    EXPECT_THROW(TankSeries({0, 0, 100, 0, 0, 100, 100}).Gradient(1, 1), EInvalidOp);
    EXPECT_THROW(TankSeries({723, 10, 100, 0, 0, 100, 100}).Gradient(1, 1), EOverflow);
}

}  // namespace
