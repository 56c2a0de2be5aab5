/*
 * Covers the path from a typed meter accuracy or position tolerance to the verdict on each
 * measured point. The two readers turn text into a value or a problem that quotes the part at
 * fault, following the number notation they are given. ReadingUncertainty then combines both
 * tolerances into volts, Agrees compares a difference with that, and CompareTableRows applies it
 * row by row and counts the outcomes for the summary.
 */
#include "tolerances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "comparison.h"
#include "measuredfixtures.h"

namespace {

TEST(ReadMeterAccuracy, TakesEitherPartOrBoth) {
    struct Case {
        const char* text;
        FieldNotation notation;
        double percent, volts;
    };
    // A part left out reads as 0. The page notation accepts blanks and a decimal comma as well as
    // a point; the command line's is tested with points only, and the next test shows it refusing
    // a comma.
    for (const Case& c : {Case{"0.8%+0.001", kCommandLineNotation, 0.8, 0.001},
                          Case{"0.8%", kCommandLineNotation, 0.8, 0},
                          Case{"+0.001", kCommandLineNotation, 0, 0.001},
                          Case{"1.5e0%+2e-3", kCommandLineNotation, 1.5, 0.002},
                          Case{" 0,8 % + 0,001 ", kPageNotation, 0.8, 0.001},
                          Case{"0.5%", kPageNotation, 0.5, 0}}) {
        const ToleranceReading<MeterAccuracy> reading = ReadMeterAccuracy(c.text, c.notation);
        ASSERT_TRUE(reading.Read()) << c.text;
        EXPECT_EQ(reading.value.percent, c.percent) << c.text;
        EXPECT_EQ(reading.value.volts, c.volts) << c.text;
    }
}

TEST(ReadMeterAccuracy, NamesWhatDoesNotRead) {
    struct Case {
        const char* text;
        ToleranceProblemKind kind;
        const char* part;
        const char* message;
    };
    // The part is the piece that failed, without its percent or plus sign: "-1%" reports "-1", and
    // "0.8%0.001", which lacks the plus, reports what follows the percent sign. An empty text has
    // a kind of its own, while "%+" has signs but no number and so is NotNumber with an empty
    // part. 1e999 is well formed but exceeds a double's range of about 1.8e308.
    for (const Case& c : {
             Case{"0.8", ToleranceProblemKind::BareNumber, "0.8",
                  "'0.8' is neither a percentage nor volts: write 0.8% for a percentage of the "
                  "reading, +0.8 for volts, or both as P%+D"},
             Case{"abc", ToleranceProblemKind::NotNumber, "abc", "'abc' is not a number"},
             Case{"", ToleranceProblemKind::Empty, "", "the text is empty"},
             Case{"0.8%0.001", ToleranceProblemKind::NotNumber, "0.001", "'0.001' is not a number"},
             Case{"-1%", ToleranceProblemKind::Negative, "-1", "'-1' is below 0"},
             Case{"0.8%+1e999", ToleranceProblemKind::OutOfRange, "1e999",
                  "'1e999' is out of range"},
             Case{"0,8%", ToleranceProblemKind::NotNumber, "0,8", "'0,8' is not a number"},
             Case{"%+", ToleranceProblemKind::NotNumber, "", "'' is not a number"},
         }) {
        const ToleranceReading<MeterAccuracy> reading =
            ReadMeterAccuracy(c.text, kCommandLineNotation);
        ASSERT_FALSE(reading.Read()) << c.text;
        EXPECT_EQ(reading.problem->kind, c.kind) << c.text;
        EXPECT_EQ(reading.problem->part, c.part) << c.text;
        EXPECT_EQ(ToleranceMessage(*reading.problem), c.message);
    }
}

TEST(ReadPositionTolerance, TakesNumbersOfZeroAndMore) {
    EXPECT_EQ(ReadPositionTolerance("0.05", kCommandLineNotation).value, 0.05);
    EXPECT_EQ(ReadPositionTolerance(" 0,1 ", kPageNotation).value, 0.1);
    // Negative zero is not below 0, so it is accepted; the comparison holds for either sign of
    // zero.
    EXPECT_EQ(ReadPositionTolerance("-0", kCommandLineNotation).value, 0);
    EXPECT_EQ(ReadPositionTolerance("-0.1", kCommandLineNotation).problem->kind,
              ToleranceProblemKind::Negative);
    EXPECT_EQ(ReadPositionTolerance("1 mm", kPageNotation).problem->kind,
              ToleranceProblemKind::NotNumber);
    // Blanks alone count as empty, not as a malformed number.
    EXPECT_EQ(ReadPositionTolerance("  ", kPageNotation).problem->kind,
              ToleranceProblemKind::Empty);
}

TEST(ReadingUncertainty, AddsTheMeterAndThePositionInQuadrature) {
    // With no position tolerance the slope, here 5, adds nothing.
    const Tolerances handout{MeterAccuracy{0.8, 0.001}, std::nullopt};
    // 3.142 V at 0.8 % + 1 digit: 0.008 * 3.142 + 0.001 = 0.026136, the handout's +-0.026 V.
    EXPECT_NEAR(ReadingUncertainty(handout, 3.142, 5), 0.026136, 1e-15);
    // The percentage applies to the reading's magnitude, so a negative reading has the same
    // uncertainty as its positive twin.
    EXPECT_NEAR(ReadingUncertainty(handout, -3.142, 5), 0.026136, 1e-15);
    const Tolerances both{MeterAccuracy{1, 0.03}, 0.5};
    // 0.01 * 9 + 0.03 = 0.12 and 0.32 V/unit * 0.5 units = 0.16: a 3-4-5 triangle.
    EXPECT_NEAR(ReadingUncertainty(both, 9, -0.32), 0.2, 1e-15);
    // Without a meter accuracy only the position counts: 0.25 units * 2 V/unit = 0.5 V.
    EXPECT_EQ(ReadingUncertainty(Tolerances{std::nullopt, 0.25}, 7, 2), 0.5);
    // The limit itself agrees, on both sides; the next double above it does not, and neither does
    // NaN.
    EXPECT_TRUE(Agrees(0.5, 0.5));
    EXPECT_TRUE(Agrees(-0.5, 0.5));
    EXPECT_FALSE(Agrees(std::nextafter(0.5, 1), 0.5));
    EXPECT_FALSE(Agrees(NAN, 0.5));
}

TEST(CompareTableRows, GivesOffsetsUncertaintiesAndTheirCounts) {
    // 0.1 V/px at 10 px to the unit: 1 V per unit, V = 10 - x in units.
    const std::string text =
        "x,y,V\n"
        "2,1,8.05\n"     // 0.05 V above the theory: 0.05 units uphill
        "5,2,4.5\n"      // 0.5 V below: 0.5 units downhill, beyond the uncertainty
        "3,3,12\n"       // above the 10 V plate: no offset
        "9.5,0.5,-1\n";  // below the 0 V plate
    const Tolerances tolerances{MeterAccuracy{0.5, 0.01}, 0.02};
    // The flag for offsets is false, yet the rows below carry offsets: giving tolerances is enough
    // to have them worked out.
    const TableComparison table =
        CompareTableRows(text, "m.csv", UniformField(), 10, PointChecks{false, tolerances});
    ASSERT_EQ(table.rows.size(), 4u);
    const auto& first = std::get<ComparedPoint>(table.rows[0]);
    ASSERT_TRUE(first.offset);
    // Negative is uphill, towards the higher potential. Theory at x = 2 is 8 V, so 0.05 V too much
    // at 1 V per unit gives -0.05.
    EXPECT_NEAR(*first.offset, -0.05, 1e-4);
    EXPECT_NEAR(first.fieldStrength, 1, 1e-6);
    // Meter 0.005 * 8.05 + 0.01 = 0.05025 V and position 1 V/unit * 0.02 = 0.02 V combine to about
    // 0.054 V, just above the difference of 0.05 V, so the point agrees.
    EXPECT_NEAR(*first.uncertainty, std::hypot(0.005 * 8.05 + 0.01, 0.02), 1e-6);
    EXPECT_EQ(first.agrees, true);
    const auto& second = std::get<ComparedPoint>(table.rows[1]);
    EXPECT_NEAR(*second.offset, 0.5, 1e-4);
    // The difference of 0.5 V is far beyond hypot(0.0325, 0.02), about 0.038 V.
    EXPECT_EQ(second.agrees, false);
    for (const std::size_t beyond : {2, 3}) {
        const auto& point = std::get<ComparedPoint>(table.rows[beyond]);
        EXPECT_FALSE(point.offset);
        EXPECT_EQ(point.noOffset, NoOffset::Conductor);
    }
    EXPECT_EQ(table.summary.agreeing, 1u);
    EXPECT_EQ(table.summary.withoutOffset[0], 2u);
    // Points without an offset still count among the four, since their voltage can be compared all
    // the same.
    EXPECT_EQ(OffsetSummary(table.summary, true),
              "1 of 4 points agrees within their uncertainty; 2 points without an offset "
              "(2 end at a conductor)");
    const ComparedPointTexts texts = PointTexts(std::get<ComparedPoint>(table.rows[2]), ',');
    EXPECT_EQ(texts.offset, "");
    // 12 V against a theoretical 7 V at x = 3: the offset stays blank but the verdict is still
    // given.
    EXPECT_EQ(texts.agrees, "no");
    EXPECT_EQ(PointTexts(first, '.').agrees, "yes");

    // Offsets without tolerances: nothing agrees or not.
    const TableComparison plain =
        CompareTableRows(text, "m.csv", UniformField(), 10, PointChecks{true, {}});
    EXPECT_NEAR(*std::get<ComparedPoint>(plain.rows[0]).offset, -0.05, 1e-4);
    EXPECT_FALSE(std::get<ComparedPoint>(plain.rows[0]).uncertainty);
    // A blank, not "no": without an uncertainty there is no verdict.
    EXPECT_EQ(PointTexts(std::get<ComparedPoint>(plain.rows[0]), '.').agrees, "");
    EXPECT_EQ(OffsetSummary(plain.summary, false),
              "2 points without an offset (2 end at a conductor)");
}

}  // namespace
