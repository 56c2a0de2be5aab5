/*
 * Checks the writing and reading of numbers as text. ShortestText is compared with std::to_chars
 * on a large seeded sample and on a few fixed values, FloatText on its digits and notation, and
 * DecimalValue on exact results and on the edges of the range of double and long double.
 */
#include "numbertext.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "decimaltext.h"

namespace {

// The host's std::to_chars is the statement ShortestText keeps to, byte for byte.
std::string ToChars(double value) {
    // The shortest form of a double takes at most 24 characters, so 64 cannot overflow. to_chars
    // writes no terminating zero, so the string ends at the pointer it returns.
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

TEST(ShortestText, WritesWhatToCharsWritesOnRandomDoubles) {
    // A fixed seed makes a mismatch repeatable.
    std::mt19937_64 random(20261215);
    int mismatches = 0;
    const auto check = [&](double value) {
        // Counts each mismatch but prints just the first five, so a broadly wrong change does not
        // flood the log.
        if (ShortestText(value) != ToChars(value) && ++mismatches <= 5)
            ADD_FAILURE() << ToChars(value) << " written as " << ShortestText(value);
    };
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = random();
        double value;
        // Copies the raw bits, so infinities, NaNs and subnormals turn up as well as ordinary
        // values.
        std::memcpy(&value, &bits, sizeof value);
        check(value);
        // Whole numbers, where fixed notation writes every digit.
        check(static_cast<double>(bits >> (bits % 64)));
    }
    // Runs past both ends of a double's range: the powers reach 0 at the bottom and infinity at
    // the top, and nextafter turns that infinity into the largest finite double.
    for (int exponent = -325; exponent <= 309; ++exponent)
        for (const double mantissa : {1.0, 1.5, 9.999, 1.2345678901234567}) {
            const double value = mantissa * std::pow(10.0, exponent);
            check(value);
            check(std::nextafter(value, 0.0));
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(ShortestText, PicksTheShorterNotationAndTakesTheSeparator) {
    // The fewer characters win and a tie goes to fixed: 1e-04 is shorter than 0.0001, but 0.001 is
    // as long as 1e-03.
    EXPECT_EQ(ShortestText(1e-5), "1e-05");
    EXPECT_EQ(ShortestText(0.0001), "1e-04");
    EXPECT_EQ(ShortestText(0.001), "0.001");
    EXPECT_EQ(ShortestText(1e6), "1e+06");
    EXPECT_EQ(ShortestText(123456), "123456");
    EXPECT_EQ(ShortestText(154302919964439104.0), "154302919964439104");
    EXPECT_EQ(ShortestText(-0.0), "-0");
    EXPECT_EQ(ShortestText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(ShortestText(-2.5e-300, ','), "-2,5e-300");
    EXPECT_EQ(ShortestText(0.07238405445770013, ','), "0,07238405445770013");
}

TEST(FloatText, GivesTheGeneralFormatWithTheSeparator) {
    // Fifteen significant digits at most. 999999999999999.5 has sixteen and rounds up to 1E15, the
    // point where the exponent form takes over.
    EXPECT_EQ(FloatText(99.02761594554226L, ','), "99,0276159455423");
    EXPECT_EQ(FloatText(1e15L, '.'), "1E15");
    EXPECT_EQ(FloatText(999999999999999.5L, '.'), "1E15");
    EXPECT_EQ(FloatText(0.0001L, '.'), "0.0001");
    EXPECT_EQ(FloatText(-1.5e-5L, ','), "-1,5E-5");
    EXPECT_EQ(FloatText(-0.0L, '.'), "0");
}

struct DecimalCase {
    const char* text;
    char decimal;
    bool inRange;
};

TEST(DecimalValue, RoundsCorrectlyAndRefusesWhatItsTypeCannotHold) {
    EXPECT_EQ(DecimalValue<double>("+0,1", ','), 0.1);
    EXPECT_EQ(DecimalValue<long double>("0,1", ','), 0.1L);
    EXPECT_EQ(DecimalValue<long double>("-2.5e-3", '.'), -2.5e-3L);
    // 1e-330 is not zero but would round to it, so it is refused; 0e-999 is a true zero and is
    // accepted.
    for (const DecimalCase& c : {
             DecimalCase{"1e309", '.', false},
             DecimalCase{"1e-330", '.', false},
             DecimalCase{"1e-310", '.', true},  // a double's subnormal is a value
             DecimalCase{"0e-999", '.', true},
         })
        EXPECT_EQ(DecimalValue<double>(c.text, c.decimal).has_value(), c.inRange) << c.text;
    // The least normal extended is about 3.36e-4932, so 3,4e-4932 just passes.
    for (const DecimalCase& c : {
             DecimalCase{"1e5000", '.', false},
             DecimalCase{"1e-4940", '.', false},  // an extended subnormal is not
             DecimalCase{"3,4e-4932", ',', true},
             DecimalCase{"1e309", '.', true},
         })
        EXPECT_EQ(DecimalValue<long double>(c.text, c.decimal).has_value(), c.inRange) << c.text;
}

}  // namespace
