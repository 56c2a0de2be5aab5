#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "conversions.h"
#include "decimalseparator.h"
#include "exceptions.h"
#include "floatfaults.h"

namespace {

struct FloatText {
    const char* name;
    std::string text;
    char separator;
    std::optional<double> value;  // nothing: rejected
};

void PrintTo(const FloatText& c, std::ostream* os) {
    *os << c.name << " '" << c.text << "' with '" << c.separator << "'";
}

class StrToFloatText : public testing::TestWithParam<FloatText> {};

TEST_P(StrToFloatText, ConvertsOrRejectsWithTheText) {
    const FloatText& c = GetParam();
    if (c.value) {
        const double value = StrToFloat(c.text, c.separator);
        EXPECT_EQ(value, *c.value);
        EXPECT_EQ(std::signbit(value), std::signbit(*c.value));
        return;
    }
    EXPECT_THAT([&] { StrToFloat(c.text, c.separator); },
                testing::ThrowsMessage<EConvertError>("'" + c.text +
                                                      "' is not a valid floating point value"));
}

constexpr std::nullopt_t kRejected = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Texts, StrToFloatText,
    testing::Values(
        FloatText{"Integer", "100", '.', 100.0}, FloatText{"Zero", "0", ',', 0.0},
        FloatText{"MinusZero", "-0", '.', -0.0}, FloatText{"Plus", "+7", '.', 7.0},
        FloatText{"Minus", "-12", ',', -12.0}, FloatText{"BlanksBefore", "  15", '.', 15.0},
        FloatText{"BlanksAfter", "15  ", ',', 15.0},
        FloatText{"BlanksBothSides", " 15 ", '.', 15.0},
        FloatText{"BlankBetween", "1 5", '.', kRejected},
        FloatText{"BlankAfterSign", "- 5", '.', kRejected},
        FloatText{"TabBefore", "\t1", '.', kRejected}, FloatText{"Empty", "", '.', kRejected},
        FloatText{"Blanks", "   ", ',', kRejected}, FloatText{"PlusAlone", "+", '.', kRejected},
        FloatText{"MinusAlone", "-", ',', kRejected}, FloatText{"DotFraction", "2.5", '.', 2.5},
        FloatText{"CommaFraction", "2,5", ',', 2.5},
        FloatText{"DotOnCommaLocale", "2.5", ',', kRejected},
        FloatText{"CommaOnDotLocale", "2,5", '.', kRejected},
        FloatText{"LeadingDot", ".5", '.', 0.5}, FloatText{"LeadingComma", ",5", ',', 0.5},
        FloatText{"TrailingDot", "5.", '.', 5.0}, FloatText{"TrailingComma", "5,", ',', 5.0},
        FloatText{"LoneDot", ".", '.', 0.0}, FloatText{"LoneComma", ",", ',', 0.0},
        FloatText{"LoneDotInBlanks", " . ", '.', 0.0}, FloatText{"MinusLoneComma", "-,", ',', -0.0},
        FloatText{"LoneDotOnCommaLocale", ".", ',', kRejected},
        FloatText{"TwoSeparators", "1,2,3", ',', kRejected},
        FloatText{"ThousandsDot", "1.000,5", ',', kRejected},
        FloatText{"ThousandsComma", "1,000.5", '.', kRejected},
        FloatText{"BlankAfterSeparator", "1. 5", '.', kRejected},
        FloatText{"Exponent", "1.5E3", '.', 1500.0}, FloatText{"LowerExponent", "2e2", ',', 200.0},
        FloatText{"NegativeExponent", "25E-1", '.', 2.5},
        FloatText{"PlusExponent", "1,5e+2", ',', 150.0}, FloatText{"TrailingE", "1E", '.', 1.0},
        FloatText{"TrailingLowerE", "7e ", ',', 7.0}, FloatText{"TrailingEPlus", "1E+", '.', 1.0},
        FloatText{"TrailingEMinus", "1e-", ',', 1.0},
        FloatText{"LoneSeparatorAndE", ",E", ',', 0.0},
        FloatText{"ExponentAlone", "E5", '.', kRejected},
        FloatText{"BlankInExponent", "1E 5", '.', kRejected},
        FloatText{"TwoExponentMarks", "1EE5", '.', kRejected},
        FloatText{"SeparatorInExponent", "1E1.5", '.', kRejected},
        FloatText{"Infinity", "INF", '.', kRejected}, FloatText{"NaN", "nan", '.', kRejected},
        FloatText{"CHex", "0x10", '.', kRejected}, FloatText{"DollarHex", "$10", '.', kRejected},
        FloatText{"LongDigits", "0.100000000000000000000000000000000001", '.', 0.1},
        FloatText{"LongExponent", "1E0000000000000000000003", '.', 1000.0},
        FloatText{"BeyondExtended", "1E5000", '.', kRejected},
        FloatText{"FarBeyondExtended", "1E99999999999999999999", ',', kRejected},
        FloatText{"ZeroWithHugeExponent", "0E99999999999999999999", '.', 0.0},
        FloatText{"BelowExtended", "1E-5000", '.', 0.0},
        FloatText{"NegativeBelowExtended", "-1E-5000", ',', -0.0},
        FloatText{"BelowDouble", "1E-400", '.', 0.0},
        FloatText{"SmallestDouble", "4.9406564584124654E-324", '.',
                  std::numeric_limits<double>::denorm_min()},
        FloatText{"LargestDouble", "1.7976931348623157E308", '.',
                  std::numeric_limits<double>::max()}),
    [](const testing::TestParamInfo<FloatText>& info) { return std::string(info.param.name); });

// Within the range of extended but not of double: the store to double overflows.
TEST(StrToFloat, RaisesOverflowAtTheStoreToDouble) {
    EXPECT_THROW(StrToFloat("1E400", '.'), EOverflow);
    EXPECT_THROW(StrToFloat("-1,8E308", ','), EOverflow);
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

TEST(StrToFloat, LeavesNoFaultFlagRaised) {
    ClearFloatFaults();
    StrToFloat("1E-5000", '.');
    EXPECT_THROW(StrToFloat("1E5000", '.'), EConvertError);
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

// Extended precision first, then double: the text's value is rounded twice.
TEST(StrToFloat, RoundsThroughExtended) {
    // 1 + 2^-53 + 2^-70 is 1 + 2^-53 in extended, a tie that double rounds to even, 1;
    // rounded straight to double it would be 1 + 2^-52.
    const std::string text =
        "1.0000000000000001110231494954629083427022351315827108919620513916015625";
    EXPECT_EQ(StrToFloat(text, '.'), 1.0);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), 1.0 + 0x1p-52);
}

TEST(StrToFloat, UsesTheCurrentSeparatorByDefault) {
    const char saved = DecimalSeparator();
    SetDecimalSeparator(',');
    EXPECT_EQ(StrToFloat("0,25"), 0.25);
    EXPECT_THROW(StrToFloat("0.25"), EConvertError);
    SetDecimalSeparator('.');
    EXPECT_EQ(StrToFloat("0.25"), 0.25);
    EXPECT_THROW(StrToFloat("0,25"), EConvertError);
    SetDecimalSeparator(saved);
}

}  // namespace
