#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>

#include "conversions.h"
#include "decimalseparator.h"
#include "floatfaults.h"
#include "potential.h"

namespace {

struct Shown {
    const char* name;
    long double value;
    const char* dot;    // as shown with "." as separator
    const char* comma;  // as shown with ","
};

void PrintTo(const Shown& c, std::ostream* os) { *os << c.name; }

class FloatToStrFormat : public testing::TestWithParam<Shown> {};

TEST_P(FloatToStrFormat, WithBothSeparators) {
    const Shown& c = GetParam();
    EXPECT_EQ(FloatToStr(c.value, '.'), c.dot);
    EXPECT_EQ(FloatToStr(c.value, ','), c.comma);
}

constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kSubnormal = std::numeric_limits<long double>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Values, FloatToStrFormat,
    testing::Values(
        Shown{"Zero", 0.0L, "0", "0"}, Shown{"NegativeZero", -0.0L, "0", "0"},
        Shown{"One", 1.0L, "1", "1"}, Shown{"Integer", 150.0L, "150", "150"},
        Shown{"Negative", -2.5L, "-2.5", "-2,5"},
        Shown{"DoubleTenthShowsAsTenth", 0.1, "0.1", "0,1"},
        Shown{"Third", 1.0L / 3, "0.333333333333333", "0,333333333333333"},
        Shown{"TwoThirdsRoundsUp", 2.0L / 3, "0.666666666666667", "0,666666666666667"},
        // 1.000000000000004999 is 1.00000000000000500 at 18 digits, which then rounds
        // up at the sixteenth; rounding straight to 15 digits would give "1".
        Shown{"RoundsTo18DigitsFirst", 1.000000000000004999L, "1.00000000000001",
              "1,00000000000001"},
        Shown{"SixteenthDigitFourIsDropped", 1.000000000000004L, "1", "1"},
        Shown{"CarryIntoNewDecade", 9.9999999999999999L, "10", "10"},
        Shown{"CarryBelowOne", 0.99999999999999999L, "1", "1"},
        Shown{"LargestFixed", 999999999999999.0L, "999999999999999", "999999999999999"},
        Shown{"CarryIntoScientific", 9.99999999999999999e14L, "1E15", "1E15"},
        Shown{"HalfBelowTenToFifteenCarries", 999999999999999.5L, "1E15", "1E15"},
        Shown{"TenToFifteen", 1e15L, "1E15", "1E15"},
        Shown{"ScientificMantissa", 1.5e20L, "1.5E20", "1,5E20"},
        Shown{"SmallestFixed", 0.0001L, "0.0001", "0,0001"},
        Shown{"FixedWithLeadingZeros", 0.00012345L, "0.00012345", "0,00012345"},
        Shown{"BelowSmallestFixed", 0.00009999L, "9.999E-5", "9,999E-5"},
        Shown{"CarryIntoFixed", 0.000099999999999999999L, "0.0001", "0,0001"},
        Shown{"NegativeExponent", 1e-5L, "1E-5", "1E-5"},
        Shown{"NegativeScientific", -2.5e-7L, "-2.5E-7", "-2,5E-7"},
        Shown{"LargestExtended", std::numeric_limits<long double>::max(), "1.18973149535723E4932",
              "1,18973149535723E4932"},
        Shown{"SmallestSubnormal", kSubnormal, "3.64519953188247E-4951", "3,64519953188247E-4951"},
        // 27 and 274 times the smallest subnormal lie just below a power of ten.
        Shown{"SubnormalBelowPowerOfTen", 27 * kSubnormal, "9.84203873608268E-4950",
              "9,84203873608268E-4950"},
        Shown{"SubnormalBelowNextPowerOfTen", 274 * kSubnormal, "9.98784671735798E-4949",
              "9,98784671735798E-4949"},
        Shown{"NotANumber", std::numeric_limits<long double>::quiet_NaN(), "NAN", "NAN"},
        Shown{"Infinity", kInf, "INF", "INF"}, Shown{"NegativeInfinity", -kInf, "-INF", "-INF"}),
    [](const testing::TestParamInfo<Shown>& info) { return std::string(info.param.name); });

TEST(FloatToStr, ShowsTheProbeValuesOfTheDefaultTank) {
    const TTankInput tank{150, 150, 100, 0, 0, 100, 100};
    EXPECT_EQ(FloatToStr(PotentialAt(tank, 10, 10), '.'), "99.0276159455423");
    EXPECT_EQ(FloatToStr(PotentialAt(tank, 10, 10), ','), "99,0276159455423");
    EXPECT_EQ(FloatToStr(PotentialAt(tank, 144, 120), '.'), "1.75362873974745");
}

TEST(FloatToStr, UsesTheCurrentSeparatorByDefault) {
    const char saved = DecimalSeparator();
    SetDecimalSeparator(',');
    EXPECT_EQ(FloatToStr(-0.5L), "-0,5");
    SetDecimalSeparator('.');
    EXPECT_EQ(FloatToStr(-0.5L), "-0.5");
    SetDecimalSeparator(saved);
}

TEST(FloatToStr, LeavesNoFaultFlagRaised) {
    ClearFloatFaults();
    FloatToStr(std::numeric_limits<long double>::max(), '.');
    FloatToStr(std::numeric_limits<long double>::denorm_min(), '.');
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

}  // namespace
