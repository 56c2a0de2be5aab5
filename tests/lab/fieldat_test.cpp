#include "fieldat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "measuredfixtures.h"
#include "seriesfield.h"

namespace {

TEST(TheoryFieldAt, CoaxPointsOutwardsWithItsClosedForm) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> radius(12, 58), angle(0, 2 * M_PI);
    double worst = 0;
    for (int k = 0; k < 100; ++k) {
        const double r = radius(random), a = angle(random);
        // At 2 px to the unit: the field per unit is twice that per pixel.
        const FieldAtPoint at = TheoryFieldAt(CoaxField(), (kCoaxX + r * std::cos(a)) / 2,
                                              (kCoaxY + r * std::sin(a)) / 2, 2);
        const double e = 2 * CoaxFieldStrength(r);
        worst = std::max(
            {worst, std::fabs(at.ex - e * std::cos(a)), std::fabs(at.ey - e * std::sin(a))});
        EXPECT_NEAR(at.strength, std::hypot(at.ex, at.ey), 1e-12);
    }
    EXPECT_LT(worst, 0.05);  // the solver's 0.008 V/px, twice over
}

TEST(TheoryFieldAt, SeriesIsMinusTheSlopeOfItsPotential) {
    const SeriesField field({150, 150, 100, 0, 0, 100, 100});
    for (const auto& [x, y] : {std::pair{30.0, 40.0}, {75.0, 75.0}, {120.0, 20.5}}) {
        const FieldAtPoint at = TheoryFieldAt(field, x, y, 1);
        const double h = 1e-3;
        const auto v = [&](double px, double py) { return ToDouble(field.Potential(px, py)); };
        EXPECT_NEAR(at.ex, -(v(x + h, y) - v(x - h, y)) / (2 * h), 1e-6);
        EXPECT_NEAR(at.ey, -(v(x, y + h) - v(x, y - h)) / (2 * h), 1e-6);
    }
    // The 100 V top plate pushes the field down the tank's middle: Ey > 0 downwards.
    EXPECT_GT(TheoryFieldAt(field, 100, 10, 1).ey, 0);
    EXPECT_THROW(TheoryFieldAt(field, 151, 10, 1), ENoPotential);
    EXPECT_THROW(TheoryFieldAt(BlockedUniformField(), 50, 20, 1), ENoPotential);
}

TEST(FieldAtText, WritesThePointAndTheField) {
    EXPECT_EQ(FieldAtText("5", "2.5", {0.5, -0.25, std::hypot(0.5, 0.25)}, '.'),
              "5,2.5: 0.5 -0.25 0.559016994374947");
    EXPECT_EQ(FieldAtText("5", "2,5", {1e-20, 0, 1e-20}, ','), "5,2,5: 1E-20 0 1E-20");
}

}  // namespace
