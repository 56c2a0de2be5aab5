/*
 * Checks the mapping from a value m and a band width N to a colour, and the width derived from a
 * maximum. Each table row feeds one parameterised test, which compares colours exactly. With N =
 * 10, green covers values above 0 and below 10, red starts at 10, and 100 is white again.
 */
#include "bandcolor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Red sits in the lowest byte and blue in the highest, so 0x0000FF is red.
constexpr ColorValue kGreen = 0x008000, kRed = 0x0000FF, kBlue = 0xFF0000, kAqua = 0xFFFF00,
                     kBlack = 0x000000, kGray = 0x808080, kOlive = 0x008080, kMaroon = 0x000080,
                     kFuchsia = 0xFF00FF, kTeal = 0x808000, kWhite = 0xFFFFFF;

struct BandCase {
    double m, N;
    ColorValue expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BandCase's namespace.
void PrintTo(const BandCase& c, std::ostream* os) { *os << "m = " << c.m << ", N = " << c.N; }

class BandEdges : public testing::TestWithParam<BandCase> {};

TEST_P(BandEdges, LowerBoundInclusiveUpperExclusive) {
    const BandCase& c = GetParam();
    EXPECT_EQ(BandColor(c.m, c.N), c.expected) << "m = " << c.m << ", N = " << c.N;
}

// No double lies between 0 and this, so it pins green's open lower end.
const double kTiny = std::numeric_limits<double>::denorm_min();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Bounds, BandEdges,
    testing::Values(BandCase{0, 10, kWhite}, BandCase{-0.0, 10, kWhite},
                    BandCase{kTiny, 10, kGreen}, BandCase{std::nextafter(10.0, 0.0), 10, kGreen},
                    BandCase{10, 10, kRed}, BandCase{20, 10, kBlue}, BandCase{30, 10, kAqua},
                    BandCase{40, 10, kBlack}, BandCase{50, 10, kGray}, BandCase{60, 10, kOlive},
                    BandCase{70, 10, kMaroon}, BandCase{80, 10, kFuchsia}, BandCase{90, 10, kTeal},
                    BandCase{std::nextafter(100.0, 0.0), 10, kTeal}, BandCase{100, 10, kWhite},
                    BandCase{101.27, 10, kWhite}, BandCase{-5, 10, kWhite},
                    BandCase{kNaN, 10, kWhite}, BandCase{5, 0, kWhite}, BandCase{0, 0, kWhite},
                    BandCase{-5, -10, kWhite}, BandCase{-15, -10, kWhite}, BandCase{5, -10, kWhite},
                    // 0.1 * 3 is not 0.3 in binary: the bound is the exact product.
                    BandCase{0.30000000000000004, 0.1, kAqua}, BandCase{0.3, 0.1, kBlue}));

// EXPECT_EQ compares doubles exactly, without tolerance.
TEST(BandWidth, IsTheExtendedQuotientRoundedToDouble) {
    EXPECT_EQ(BandWidth(100), 10.0);
    EXPECT_EQ(BandWidth(1), 0.1);
    EXPECT_EQ(BandWidth(0), 0.0);
    EXPECT_EQ(BandWidth(-50), -5.0);
}

}  // namespace
