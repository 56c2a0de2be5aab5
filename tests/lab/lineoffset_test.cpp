#include "lineoffset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "electrodefield.h"
#include "layoutfixtures.h"
#include "measuredfixtures.h"
#include "seriesfield.h"

namespace {

TEST(OffsetAlongFieldLine, CoaxGivesTheRadialDistanceToTheValue) {
    const ElectrodeField& field = CoaxField();
    std::mt19937 random(40);
    std::uniform_real_distribution<double> radius(14, 52), angle(0, 2 * M_PI), shift(-5, 5);
    double worst = 0, worstFoot = 0;
    for (int k = 0; k < 200; ++k) {
        const double r = radius(random), a = angle(random), delta = shift(random);
        const LinePoint point{kCoaxX + r * std::cos(a), kCoaxY + r * std::sin(a)};
        const LineOffset offset = OffsetAlongFieldLine(field, point, CoaxPotential(r + delta));
        ASSERT_TRUE(offset.pixels) << r << " " << delta;
        // The solver's potential is within 0.012 V of the logarithm: as far along the
        // radius as that is at the foot.
        const double allowed = 0.02 / CoaxFieldStrength(r + delta);
        EXPECT_NEAR(*offset.pixels, delta, allowed) << r << " " << delta;
        worst = std::max(worst, std::fabs(*offset.pixels - delta));
        const double footRadius = std::hypot(offset.foot.x - kCoaxX, offset.foot.y - kCoaxY);
        EXPECT_NEAR(footRadius, r + delta, allowed);
        worstFoot =
            std::max(worstFoot, std::fabs(ToDouble(field.Potential(offset.foot.x, offset.foot.y)) -
                                          CoaxPotential(r + delta)));
    }
    std::printf("coax offsets: %.2g px off at worst; the foot's potential %.2g V off\n", worst,
                worstFoot);
    EXPECT_LT(worstFoot, 0.02);
}

TEST(OffsetAlongFieldLine, SymmetricPlateTankAgainstTheSeries) {
    // Top and left plates at 100 V, right and bottom at 0: the diagonal is a straight line
    // of the field, downhill towards the bottom-right corner.
    const SeriesField field({150, 150, 100, 0, 0, 100, 100});
    double worst = 0;
    for (const double along : {30.0, 60.0, 75.0, 100.0})
        for (const double delta : {-12.0, -3.0, -0.5, 0.25, 3.0, 20.0}) {
            const double foot = along + delta / std::sqrt(2.0);
            const double measured = ToDouble(field.Potential(foot, foot));
            const LineOffset offset = OffsetAlongFieldLine(field, {along, along}, measured);
            ASSERT_TRUE(offset.pixels);
            EXPECT_NEAR(*offset.pixels, delta, 1e-6) << along << " " << delta;
            worst = std::max(worst, std::fabs(*offset.pixels - delta));
        }
    std::printf("plate tank's diagonal: offsets %.2g px off the series' at worst\n", worst);
    const LineOffset same =
        OffsetAlongFieldLine(field, {40, 40}, ToDouble(field.Potential(40, 40)));
    ASSERT_TRUE(same.pixels);
    EXPECT_LT(std::fabs(*same.pixels), 1e-9);
}

TEST(OffsetAlongFieldLine, UniformFieldIsTheDifferenceOverTheField) {
    // 10 V across 100 px: 0.1 V/px, every offset (theory - measured) / 0.1 px.
    const ElectrodeField& field = UniformField();
    for (const auto& [x, y, measured] :
         {std::tuple{20.0, 10.0, 7.0}, {50.5, 33.25, 5.0}, {80.0, 5.0, 9.5}, {3.0, 39.0, 0.25}}) {
        const LineOffset offset = OffsetAlongFieldLine(field, {x, y}, measured);
        ASSERT_TRUE(offset.pixels);
        const double expected = (10 * (1 - x / 100) - measured) / 0.1;
        EXPECT_NEAR(*offset.pixels, expected, 1e-3) << x << ", " << y;
        EXPECT_NEAR(offset.foot.y, y, 1e-3);
    }
}

TEST(OffsetAlongFieldLine, LinesThatMissTheValueSayWhy) {
    const ElectrodeField& coax = CoaxField();
    const LinePoint at30{kCoaxX + 30, kCoaxY};
    struct Case {
        const Field* field;
        LinePoint point;
        double measured;
        NoOffset reason;
    };
    const SeriesField plates({150, 150, 100, 0, 0, 100, 100});
    const ElectrodeField blocked = BlockedUniformField();
    for (const Case& c : {
             Case{&coax, at30, 120, NoOffset::Conductor},         // beyond the 100 V disc
             Case{&coax, at30, -5, NoOffset::Conductor},          // beyond the 0 V ring
             Case{&plates, {30, 100}, 130, NoOffset::Conductor},  // beyond the plates
             Case{&coax, {kCoaxX + 3, kCoaxY}, 50, NoOffset::FieldVanishes},  // in the disc
             Case{&blocked, {20, 20}, 1, NoOffset::Insulator},  // onto an insulator's front
         }) {
        const LineOffset offset = OffsetAlongFieldLine(*c.field, c.point, c.measured);
        EXPECT_FALSE(offset.pixels) << c.measured;
        EXPECT_EQ(offset.reason, c.reason) << c.measured;
    }
}

}  // namespace
