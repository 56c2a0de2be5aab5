/*
 * Runs tables of typed texts through the field readers for integers, voltages, level lists, scales
 * and colour limits. A reading holds either a value or a problem, and KindOf and KindName turn
 * that into a word, so each table compares outcomes first and then the value or the problem's
 * details. Many texts are tried in two notations: the command line takes a decimal point and no
 * surrounding blanks, while the page takes a decimal comma and trims them.
 */
#include "numberfields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = FieldProblemKind;

// Gives a failure readable words instead of the bytes of an optional enum. The switch has no
// default, so a compiler that checks enum switches can point out a kind added later; the "?" is
// for a value outside the enum.
std::string KindName(std::optional<Kind> kind) {
    if (!kind) return "read";
    switch (*kind) {
        case Kind::Empty:
            return "Empty";
        case Kind::NotInteger:
            return "NotInteger";
        case Kind::NotNumber:
            return "NotNumber";
        case Kind::OutOfRange:
            return "OutOfRange";
        case Kind::OutsideLimits:
            return "OutsideLimits";
        case Kind::NotPositive:
            return "NotPositive";
    }
    return "?";
}

// A template because the readers differ in their value type; the problem has the same shape in
// each of them.
template <typename Value>
std::optional<Kind> KindOf(const FieldReading<Value>& reading) {
    if (reading.problem) return reading.problem->kind;
    return std::nullopt;
}

// The empty optional means no problem, so in the tables this marks a text that must be read.
constexpr std::optional<Kind> kRead = std::nullopt;

TEST(ReadIntegerField, TakesDecimalIntegersWithinTheLimitsItIsGiven) {
    // Where a problem is expected the value column is a filler 0 and is not compared.
    struct Case {
        const char* text;
        FieldNotation notation;
        std::int32_t least, most;
        std::optional<Kind> kind;
        std::int32_t value;
    } const cases[] = {
        {"250", kCommandLineNotation, INT32_MIN, INT32_MAX, kRead, 250},
        {"+7", kCommandLineNotation, INT32_MIN, INT32_MAX, kRead, 7},
        {"-2147483648", kCommandLineNotation, INT32_MIN, INT32_MAX, kRead, INT32_MIN},
        {"2147483648", kCommandLineNotation, INT32_MIN, INT32_MAX, Kind::OutOfRange, 0},
        {"99999999999999999999", kCommandLineNotation, 1, 1000, Kind::OutOfRange, 0},
        {"1001", kCommandLineNotation, 1, 1000, Kind::OutsideLimits, 0},
        {"0", kCommandLineNotation, 1, 1000, Kind::OutsideLimits, 0},
        {"1000", kCommandLineNotation, 1, 1000, kRead, 1000},
        {"", kCommandLineNotation, 0, 999, Kind::Empty, 0},
        {" 5", kCommandLineNotation, 0, 999, Kind::NotInteger, 0},
        {" 5\t", kPageNotation, 0, 999, kRead, 5},
        {"  ", kPageNotation, 0, 999, Kind::Empty, 0},
        {"1000", kPageNotation, 0, 999, Kind::OutsideLimits, 0},
        {"5.0", kPageNotation, 0, 999, Kind::NotInteger, 0},
        {"0x10", kPageNotation, 0, 999, Kind::NotInteger, 0},
        {"1e2", kCommandLineNotation, 0, 999, Kind::NotInteger, 0},
    };
    // Two different refusals meet in this table. 2147483648 is one more than 32 bits hold and is
    // OutOfRange, while 1001 fits the type but lies above the given 1000 and is OutsideLimits.
    // Twenty nines with limits of 1 to 1000 are OutOfRange, so the type's range is judged before
    // the limits. Both limits are inclusive: 1000 is read.
    for (const Case& c : cases) {
        const FieldReading<std::int32_t> reading =
            ReadIntegerField("terms", c.text, c.notation, c.least, c.most);
        EXPECT_EQ(KindName(KindOf(reading)), KindName(c.kind)) << '"' << c.text << '"';
        if (!c.kind) {
            EXPECT_EQ(reading.value, c.value) << c.text;
            continue;
        }
        // The problem carries the values a face words it with.
        EXPECT_EQ(reading.problem->field, "terms");
        // The text comes back as typed, blanks included, even where the notation trims it for
        // reading: "  " on the page is Empty but still reported as two spaces.
        EXPECT_EQ(reading.problem->text, c.text);
        EXPECT_EQ(reading.problem->least, c.least);
        EXPECT_EQ(reading.problem->most, c.most);
    }
}

TEST(ReadVoltageField, TakesThePointOfItsNotation) {
    // The same text can be right in one notation and wrong in the other: "-12,5" is -12.5 on the
    // page and no number on the command line. A text with both marks, "1,5.3", is refused.
    struct Case {
        const char* text;
        FieldNotation notation;
        std::optional<Kind> kind;
        double value;
    } const cases[] = {
        {"-12.5", kCommandLineNotation, kRead, -12.5},
        {"-12,5", kCommandLineNotation, Kind::NotNumber, 0},
        {"-12,5", kPageNotation, kRead, -12.5},
        {" 0.75 ", kPageNotation, kRead, 0.75},
        {" 0.75", kCommandLineNotation, Kind::NotNumber, 0},
        {"1e3", kPageNotation, kRead, 1000},
        {"1,5.3", kPageNotation, Kind::NotNumber, 0},
        {"1e", kCommandLineNotation, Kind::NotNumber, 0},
        {"inf", kCommandLineNotation, Kind::NotNumber, 0},
        {"", kCommandLineNotation, Kind::Empty, 0},
        {"\t", kPageNotation, Kind::Empty, 0},
        {"1e309", kCommandLineNotation, Kind::OutOfRange, 0},
        {"1e309", kPageNotation, Kind::OutOfRange, 0},
        // Beyond even an extended's range.
        {"1e5000", kCommandLineNotation, Kind::OutOfRange, 0},
        // Below a double's range: the window's way makes it 0, the page's refuses it.
        {"1e-400", kCommandLineNotation, kRead, 0},
        {"1e-400", kPageNotation, Kind::OutOfRange, 0},
    };
    for (const Case& c : cases) {
        const FieldReading<double> reading = ReadVoltageField("v1", c.text, c.notation);
        EXPECT_EQ(KindName(KindOf(reading)), KindName(c.kind)) << '"' << c.text << '"';
        if (c.kind) {
            EXPECT_EQ(reading.problem->text, c.text);
        } else {
            // Exact equality, since these texts must give the double nearest to them.
            EXPECT_EQ(reading.value, c.value) << c.text;
        }
    }
}

// 2^53 + 1 + 2^-11 lies just above the midpoint of two doubles: rounded once it goes up,
// rounded first to extended's 64 bits it lands on the midpoint and then goes to even.
TEST(ReadVoltageField, RoundsThroughExtendedAsTheWindowDoesOnlyWhereAsked) {
#if !defined(QUAVELIN_SOFT_EXTENDED)
    // Doubles are 2 apart here, so the neighbours are ...992 and ...994. An extended's last place
    // is 2^-10, which makes the extra 2^-11 a tie that goes to even and leaves ...993. That is
    // again a tie, and the second rounding gives ...992.
    const char* text = "9007199254740993.00048828125";
    EXPECT_EQ(ReadVoltageField("v1", text, kCommandLineNotation).value, 9007199254740992.0);
    // The page rounds once from the text, still sees the extra 2^-11 above the midpoint, and goes
    // up.
    EXPECT_EQ(ReadVoltageField("v1", text, kPageNotation).value, 9007199254740994.0);
#endif
}

TEST(ReadLevelsField, SplitsByTheNotationsSeparatorAndNamesTheLevelAtFault) {
    // On success levels holds the whole list; on failure refused holds the text of the one level
    // at fault, not the whole field.
    struct Case {
        const char* text;
        FieldNotation notation;
        std::optional<Kind> kind;
        std::vector<double> levels;
        const char* refused;
    } const cases[] = {
        {"25,50.5,75", kCommandLineNotation, kRead, {25, 50.5, 75}, ""},
        {"25; 50,5 ;75", kPageNotation, kRead, {25, 50.5, 75}, ""},
        {"-1e1", kCommandLineNotation, kRead, {-10}, ""},
        {"  ", kPageNotation, kRead, {}, ""},
        {"", kCommandLineNotation, Kind::Empty, {}, ""},
        {"25,,75", kCommandLineNotation, Kind::Empty, {}, ""},
        {"25;;75", kPageNotation, Kind::Empty, {}, ""},
        {"25,abc", kCommandLineNotation, Kind::NotNumber, {}, "abc"},
        {"25; 50; 1e999", kPageNotation, Kind::OutOfRange, {}, " 1e999"},
        {"25;50", kCommandLineNotation, Kind::NotNumber, {}, "25;50"},
    };
    // The comma separates on the command line and the semicolon on the page, where the comma is
    // the decimal. So "25;50" on the command line is a single bad level. A gap between separators
    // is Empty, but a blank page field is read as a list of no levels, unlike an empty
    // command-line one.
    for (const Case& c : cases) {
        const FieldReading<std::vector<double>> reading =
            ReadLevelsField("levels", c.text, c.notation);
        EXPECT_EQ(KindName(KindOf(reading)), KindName(c.kind)) << '"' << c.text << '"';
        if (c.kind) {
            // The level's own blanks are kept: in "25; 50; 1e999" the part after the last
            // semicolon is " 1e999".
            EXPECT_EQ(reading.problem->text, c.refused) << c.text;
        } else {
            EXPECT_EQ(reading.value, c.levels) << c.text;
        }
    }
}

TEST(ReadScaleField, TakesAnExtendedNumberAboveZero) {
    // The value is an extended, so 0.1L has to match in full and not just to a double's precision.
    struct Case {
        const char* text;
        FieldNotation notation;
        std::optional<Kind> kind;
        long double value;
    } const cases[] = {
        {"2.5", kCommandLineNotation, kRead, 2.5L},
        {"0,1", kPageNotation, kRead, 0.1L},
        {"0", kCommandLineNotation, Kind::NotPositive, 0},
        {"-3", kPageNotation, Kind::NotPositive, 0},
        {"-0", kPageNotation, Kind::NotPositive, 0},
        {"five", kPageNotation, Kind::NotNumber, 0},
        {"", kPageNotation, Kind::Empty, 0},
        {"1e5000", kCommandLineNotation, Kind::OutOfRange, 0},
    };
    // The sign is judged after the text has been read as a number: "five" is NotNumber, while 0,
    // -3 and -0 are read first and then refused as NotPositive.
    for (const Case& c : cases) {
        const FieldReading<long double> reading = ReadScaleField("scale", c.text, c.notation);
        EXPECT_EQ(KindName(KindOf(reading)), KindName(c.kind)) << '"' << c.text << '"';
        if (!c.kind) {
            EXPECT_EQ(reading.value, c.value) << c.text;
        }
    }
}

// The page refuses a colour scale without bands; the command line's voltage reader, which
// --vmax uses, still takes them.
TEST(ReadVMaxField, TakesAVoltageAboveZero) {
    struct Case {
        const char* text;
        std::optional<Kind> kind;
        double value;
    } const cases[] = {
        {"100", kRead, 100},         {"1e-300", kRead, 1e-300},    {"0,5", kRead, 0.5},
        {"0", Kind::NotPositive, 0}, {"-0", Kind::NotPositive, 0}, {"-100", Kind::NotPositive, 0},
        {"", Kind::Empty, 0},        {"cem", Kind::NotNumber, 0},  {"1e400", Kind::OutOfRange, 0},
    };
    // The bound is zero itself and not some small threshold, so 1e-300 is still accepted. Negative
    // zero compares equal to zero and is refused with it.
    for (const Case& c : cases) {
        const FieldReading<double> reading = ReadVMaxField("vmax", c.text, kPageNotation);
        EXPECT_EQ(KindName(KindOf(reading)), KindName(c.kind)) << '"' << c.text << '"';
        if (!c.kind) {
            EXPECT_EQ(reading.value, c.value) << c.text;
        }
    }
    EXPECT_TRUE(ReadVoltageField("vmax", "0", kCommandLineNotation).Read());
    EXPECT_TRUE(ReadVoltageField("vmax", "-100", kCommandLineNotation).Read());
}

}  // namespace
