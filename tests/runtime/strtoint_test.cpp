/*
 * Pins down which strings StrToInt converts to a 32-bit integer and which it rejects. One table
 * feeds one parameterised test: a row holding a value must convert to it, and a row without one
 * must throw EConvertError with a message that quotes the text. The rows cover signs, blanks, both
 * ends of the decimal range and the hexadecimal prefixes $, x and 0x.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "conversions.h"
#include "exceptions.h"

namespace {

struct IntegerText {
    const char* name;
    std::string text;
    std::optional<std::int32_t> value;  // nothing: rejected
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of IntegerText;
// the quotes make blanks at either end visible in a failure.
void PrintTo(const IntegerText& c, std::ostream* os) { *os << c.name << " '" << c.text << "'"; }

class StrToIntText : public testing::TestWithParam<IntegerText> {};

TEST_P(StrToIntText, ConvertsOrRejectsWithTheText) {
    const IntegerText& c = GetParam();
    // Asks whether a value is present, not whether it is non-zero, so the row expecting 0 converts
    // here too.
    if (c.value) {
        EXPECT_EQ(StrToInt(c.text), *c.value);
        return;
    }
    // The whole message is compared, so the text must come back untouched, with its blanks and
    // tabs.
    EXPECT_THAT([&] { StrToInt(c.text); }, testing::ThrowsMessage<EConvertError>(
                                               "'" + c.text + "' is not a valid integer value"));
}

constexpr std::nullopt_t kRejected = std::nullopt;

// Hexadecimal rows are 32-bit patterns: $80000000 is INT32_MIN, while decimal 2147483648 is out of
// range. Leading zeros do not count: $000000001 is 1 although it has nine digits. The names become
// test names, so they must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntText,
    testing::Values(
        IntegerText{"Plain", "150", 150}, IntegerText{"Zero", "0", 0},
        IntegerText{"LeadingZeros", "007", 7}, IntegerText{"Plus", "+15", 15},
        IntegerText{"Minus", "-5", -5}, IntegerText{"MinusZero", "-0", 0},
        IntegerText{"BlanksBefore", "  15", 15}, IntegerText{"BlanksBeforeSign", " -1", -1},
        IntegerText{"BlankAfter", "15 ", kRejected}, IntegerText{"BlankBetween", "1 5", kRejected},
        IntegerText{"BlankAfterSign", "- 5", kRejected},
        IntegerText{"TabBefore", "\t15", kRejected}, IntegerText{"Empty", "", kRejected},
        IntegerText{"Blanks", "   ", kRejected}, IntegerText{"PlusAlone", "+", kRejected},
        IntegerText{"MinusAlone", "-", kRejected}, IntegerText{"TwoSigns", "--1", kRejected},
        IntegerText{"Decimal", "1.5", kRejected}, IntegerText{"Comma", "1,5", kRejected},
        IntegerText{"Exponent", "1E2", kRejected}, IntegerText{"Letters", "abc", kRejected},
        IntegerText{"Largest", "2147483647", 2147483647},
        IntegerText{"AboveLargest", "2147483648", kRejected},
        IntegerText{"Smallest", "-2147483648", INT32_MIN},
        IntegerText{"BelowSmallest", "-2147483649", kRejected},
        IntegerText{"FarAboveLargest", "99999999999999999999", kRejected},
        IntegerText{"ManyLeadingZeros", "000000000000000000001", 1},
        IntegerText{"HexDollar", "$1F", 31}, IntegerText{"HexLowerX", "x1f", 31},
        IntegerText{"HexUpperX", "X10", 16}, IntegerText{"HexZeroLowerX", "0x10", 16},
        IntegerText{"HexZeroUpperX", "0XfF", 255}, IntegerText{"HexAfterBlanks", "  $A", 10},
        IntegerText{"HexAllOnesIsMinusOne", "$FFFFFFFF", -1},
        IntegerText{"HexSignBit", "$80000000", INT32_MIN},
        IntegerText{"HexLargest", "$7FFFFFFF", 2147483647},
        IntegerText{"HexLeadingZeros", "$000000001", 1},
        IntegerText{"HexBeyond32Bits", "$100000000", kRejected},
        IntegerText{"HexPrefixAlone", "$", kRejected},
        IntegerText{"HexZeroXAlone", "0x", kRejected}, IntegerText{"HexBadDigit", "$1G", kRejected},
        IntegerText{"HexBlankAfter", "$1 ", kRejected},
        IntegerText{"SignBeforeHex", "-$10", kRejected},
        IntegerText{"PlusBeforeHex", "+0x10", kRejected}),
    [](const testing::TestParamInfo<IntegerText>& info) { return std::string(info.param.name); });

}  // namespace
