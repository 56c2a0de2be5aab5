/*
 * Feeds short texts to ReadMeasurements and MeasurementReader and holds the results against rows
 * or messages written out in full. ReadMeasurements gives either a whole table or one error, so
 * the two parameterised suites first settle which of them came back and then compare it. The
 * reader works line by line: Next() gives a row or that line's error and ends with an empty
 * optional, which lets the later tests look past a bad line. The texts go in under the name m.csv,
 * which the messages then repeat.
 */
#include "measurements.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

// One row as the table should hold it. The strings are the fields as typed but without the blanks
// and quotes around them, so " \"1,5\" " is expected as 1,5. The coordinates are extended and the
// measured value is a double, matching the precision each is compared in.
struct ExpectedRow {
    int line;
    std::string x, y, measured;
    long double xValue, yValue;
    double measuredValue;
};

// A text that must be read whole, with the notation found in it and its rows in order. The name
// also becomes the test's name, so it has to be unique in the suite and made of letters and
// digits.
struct GoodFile {
    const char* name;
    std::string text;
    MeasurementNotation notation;
    std::vector<ExpectedRow> rows;
};

// The tab dialect does not settle the decimal separator by itself, unlike the comma and semicolon
// ones, so the tests need a notation for each of the two.
constexpr MeasurementNotation kTabPoint{MeasurementDialect::Tab, '.'};
constexpr MeasurementNotation kTabComma{MeasurementDialect::Tab, ','};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GoodFile. With it a failure shows the case's name instead of a dump of the struct.
void PrintTo(const GoodFile& file, std::ostream* os) { *os << file.name; }

class GoodMeasurements : public testing::TestWithParam<GoodFile> {};

TEST_P(GoodMeasurements, GiveTheirRowsAsWrittenAndAsNumbers) {
    const MeasurementReading reading = ReadMeasurements(GetParam().text, "m.csv");
    const auto* error = std::get_if<MeasurementError>(&reading);
    // Stops here on an error, since the std::get below would throw. The message is built only when
    // the assertion fails, which is just when the pointer is not null.
    ASSERT_EQ(error, nullptr) << error->Message();
    const MeasurementTable& table = std::get<MeasurementTable>(reading);
    EXPECT_EQ(table.notation.dialect, GetParam().notation.dialect);
    EXPECT_EQ(table.notation.decimal, GetParam().notation.decimal);
    // Has to be fatal: the loop indexes both lists by the same i.
    ASSERT_EQ(table.rows.size(), GetParam().rows.size());
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const MeasurementRow& got = table.rows[i];
        const ExpectedRow& expected = GetParam().rows[i];
        EXPECT_EQ(got.line, expected.line) << i;
        EXPECT_EQ(got.x, expected.x) << i;
        EXPECT_EQ(got.y, expected.y) << i;
        EXPECT_EQ(got.measured, expected.measured) << i;
        // Exact comparison on purpose. 0.1L and 0.1 are different numbers where long double is
        // wider than double, so a coordinate that passed through a double on its way would fail
        // here.
        EXPECT_EQ(got.xValue, expected.xValue) << i;
        EXPECT_EQ(got.yValue, expected.yValue) << i;
        EXPECT_EQ(got.measuredValue, expected.measuredValue) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoodMeasurements,
    testing::Values(
        GoodFile{"CommaWithHeader",
                 "x,y,V\n10,10,99.1\n75.5,2,98.4\n",
                 kCommaNotation,
                 {{2, "10", "10", "99.1", 10, 10, 99.1}, {3, "75.5", "2", "98.4", 75.5, 2, 98.4}}},
        GoodFile{"SemicolonAsASpreadsheetExportsIt",
                 "\xEF\xBB\xBF# lab 3, tank B\r\n\r\nx (cm);y (cm);\"V; volts\"\r\n"
                 " \"1,5\" ;\t2 ;\"3,25\"\r\n  # a note\r\n4;5e1;-6,\r\n",
                 kSemicolonNotation,
                 {{4, "1,5", "2", "3,25", 1.5L, 2, 3.25}, {6, "4", "5e1", "-6,", 4, 50, -6}}},
        GoodFile{"NoHeaderAndOldMacLineEnds",
                 "1,2,3\r4,5,6",
                 kCommaNotation,
                 {{1, "1", "2", "3", 1, 2, 3}, {2, "4", "5", "6", 4, 5, 6}}},
        GoodFile{"QuotesInAQuotedHeader",
                 "\"x \"\"cm\"\"\",y,V\n+1.,.5,-1E-3\n",
                 kCommaNotation,
                 {{2, "+1.", ".5", "-1E-3", 1, 0.5L, -1e-3}}},
        GoodFile{"OnlyTheFirstRowDecidesTheDialect",
                 "x,y,V\n# a;b\n1,2,3\n",
                 kCommaNotation,
                 {{3, "1", "2", "3", 1, 2, 3}}},
        GoodFile{"CoordinatesInExtendedPrecision",
                 "0.1,2.54,0.1\n",
                 kCommaNotation,
                 {{1, "0.1", "2.54", "0.1", 0.1L, 2.54L, 0.1}}},
        GoodFile{"TabsAsASpreadsheetCopiesCellsWithDecimalCommas",
                 "x (cm)\ty (cm)\tV\r\n2\t2\t99,1\r\n15\t0,4\t98,5\r\n",
                 kTabComma,
                 {{2, "2", "2", "99,1", 2, 2, 99.1}, {3, "15", "0,4", "98,5", 15, 0.4L, 98.5}}},
        GoodFile{"TabsWithPointDecimalsSpacesAndQuotes",
                 "\t\t\n15 \t 0.4\t\"98.5\"\n",
                 kTabPoint,
                 {{2, "15", "0.4", "98.5", 15, 0.4L, 98.5}}},
        GoodFile{"TabsTakeEitherDecimalFieldByFieldAndKeepTheFirstWritten",
                 "1\t2\t3\n1,5\t2.5\t-.25e1\n",
                 kTabComma,
                 {{1, "1", "2", "3", 1, 2, 3}, {2, "1,5", "2.5", "-.25e1", 1.5L, 2.5L, -2.5}}},
        GoodFile{"TabsWithoutDecimalsWriteThePoint",
                 "1\t2\t3\n",
                 kTabPoint,
                 {{1, "1", "2", "3", 1, 2, 3}}},
        GoodFile{"TabsBesideCommasAreBlanks",
                 "x,\ty,\tV\t\n\t1\t,2,\t3\n",
                 kCommaNotation,
                 {{2, "1", "2", "3", 1, 2, 3}}},
        GoodFile{"ATabInAQuotedHeaderIsText",
                 "\"x\tcm\",y,V\n1,2,3\n",
                 kCommaNotation,
                 {{2, "1", "2", "3", 1, 2, 3}}},
        GoodFile{"ASemicolonWinsOverTabs",
                 "x;\"y\"\t;V\n1,5;2;3\n",
                 kSemicolonNotation,
                 {{2, "1,5", "2", "3", 1.5L, 2, 3}}}),
    [](const testing::TestParamInfo<GoodFile>& info) { return std::string(info.param.name); });

// A text that must be refused, with the exact message and its kind. Both are kept because
// different texts can share a kind: three fields short of one and one field too many are each a
// FieldCount.
struct BadFile {
    const char* name;
    std::string text;
    const char* message;
    MeasurementProblem problem;
};

// Does for BadFile what the overload above does for GoodFile.
void PrintTo(const BadFile& file, std::ostream* os) { *os << file.name; }

class BadMeasurements : public testing::TestWithParam<BadFile> {};

TEST_P(BadMeasurements, AreRefusedNamingTheFileAndLine) {
    const MeasurementReading reading = ReadMeasurements(GetParam().text, "m.csv");
    const auto* error = std::get_if<MeasurementError>(&reading);
    // Fatal, since the pointer is dereferenced next; a text that reads without error ends the test
    // here.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Message(), GetParam().message);
    EXPECT_EQ(error->problem, GetParam().problem);
}

// The values that a face words a problem with, beside its kind.
TEST(MeasurementError, HoldsTheValuesOfItsWords) {
    // Expects a refusal: std::get throws if the text turns out to be readable, which fails the
    // test.
    const auto error = [](const std::string& text) {
        return std::get<MeasurementError>(ReadMeasurements(text, "m.csv"));
    };
    const MeasurementError count = error("1,2,3,4\n");
    EXPECT_EQ(count.count, 4u);
    // The first row's semicolons fix the dialect, whose decimals take the comma. 1.5 would be a
    // number with the other decimal, so the error also carries both separators for the hint in its
    // message.
    const MeasurementError decimal = error("x;y;V\n1.5;2;3\n");
    EXPECT_EQ(decimal.field, "1.5");
    EXPECT_EQ(decimal.separator, ';');
    EXPECT_EQ(decimal.decimal, ',');
    // No choice of decimal makes abc a number, so there is no hint to give and the separator stays
    // 0.
    const MeasurementError word = error("x,y,V\n1,2,abc\n");
    EXPECT_EQ(word.field, "abc");
    EXPECT_EQ(word.separator, 0);
    EXPECT_EQ(error("1,2,1e400\n").field, "1e400");
    // This error is made from the file name alone, without reading a text.
    EXPECT_EQ(OversizedMeasurementsError("m.csv").problem, MeasurementProblem::TooLarge);
}

// A refused line keeps what was typed, cut into the table's three cells, for any reason it
// was refused and wherever the header stands.
TEST(MeasurementError, KeepsTheRefusedLinesCellsAsWritten) {
    using Cells = std::array<std::string, 3>;
    // Each text with the cells of its refused lines, in order. Missing cells are empty, so "7"
    // gives 7 and two blanks; surplus fields stay joined in the last cell, so "1,2,3,4" ends in
    // "3,4". Blanks and an unclosed quote mark are kept, and the separator after such a quote
    // still cuts.
    const struct Case {
        const char* text;
        std::vector<Cells> refused;
    } cases[] = {
        {"x;y;V\n1;2\n7\n", {{"1", "2", ""}, {"7", "", ""}}},
        {"1,2,3,4\n", {{"1", "2", "3,4"}}},
        {"x,y,V\n abc ,1,2\n", {{" abc ", "1", "2"}}},
        {"1,\"2,3\n", {{"1", "\"2", "3"}}},
        {"1,2,1e400\n", {{"1", "2", "1e400"}}},
        // A title before the header, and a bad row after a good one.
        {"Cuba\t1\nx\ty\tV\n10\t10\t99\nabc\t1\t2\n", {{"Cuba", "1", ""}, {"abc", "1", "2"}}},
    };
    for (const Case& c : cases) {
        MeasurementReader reader(c.text, "m.csv");
        std::vector<Cells> refused;
        // Next() goes on after an error, so one pass collects the refused lines on both sides of a
        // header. Good rows are passed over, as 10, 10, 99 is in the last case.
        while (const std::optional<MeasurementRowReading> row = reader.Next())
            if (const auto* error = std::get_if<MeasurementError>(&*row))
                refused.push_back(error->cells);
        EXPECT_EQ(refused, c.refused) << c.text;
    }
    // No line was read for this error, so its three cells are empty.
    EXPECT_EQ(OversizedMeasurementsError("m.csv").cells, Cells{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadMeasurements,
    testing::Values(
        BadFile{"Empty", "", "m.csv: holds no measured point", MeasurementProblem::NoPoint},
        BadFile{"OnlyCommentsAndBlanks", "\xEF\xBB\xBF# x,y,V\n \t\n",
                "m.csv: holds no measured point", MeasurementProblem::NoPoint},
        BadFile{"OnlyAHeader", "x;y;V\r\n", "m.csv: holds a header but no measured point",
                MeasurementProblem::HeaderOnly},
        BadFile{"TooFewFields", "x,y,V\r\n\r\n1,2\r\n",
                "m.csv:3: 2 fields where x, y and measured make 3", MeasurementProblem::FieldCount},
        BadFile{"ATrailingSeparator", "1,2,3,\n",
                "m.csv:1: 4 fields where x, y and measured make 3", MeasurementProblem::FieldCount},
        BadFile{"OneField", "1;2;3\n123\n", "m.csv:2: 1 field where x, y and measured make 3",
                MeasurementProblem::FieldCount},
        BadFile{"AWordAfterTheHeader", "x,y,V\n1,2,abc\n", "m.csv:2: 'abc' is not a number",
                MeasurementProblem::NotANumber},
        BadFile{"AnEmptyFieldAfterTheHeader", "x,y,V\n1,,3\n", "m.csv:2: '' is not a number",
                MeasurementProblem::NotANumber},
        BadFile{"NotANumberInSpreadsheetSpelling", "x,y,V\n1,2,nan\n",
                "m.csv:2: 'nan' is not a number", MeasurementProblem::NotANumber},
        BadFile{"PointDecimalsInTheSemicolonDialect", "x;y;V\n1.5;2;3\n",
                "m.csv:2: '1.5' is not a number (this file separates its fields with \";\", so "
                "its decimals take \",\")",
                MeasurementProblem::NotANumber},
        BadFile{"CommaDecimalsInTheCommaDialect", "1,2,3\n\"1,5\",2,3\n",
                "m.csv:2: '1,5' is not a number (this file separates its fields with \",\", so "
                "its decimals take \".\")",
                MeasurementProblem::NotANumber},
        BadFile{"AQuoteNotClosed", "1,\"2,3\n", "m.csv:1: a quoted field is not closed",
                MeasurementProblem::UnclosedQuote},
        BadFile{"TextAfterAClosingQuote", "\"1\"x,2,3\n", "m.csv:1: text follows a closing quote",
                MeasurementProblem::TextAfterQuote},
        BadFile{"AQuoteInsideAField", "1\"2,3,4\n",
                "m.csv:1: a quote inside a field that does not start with one",
                MeasurementProblem::QuoteInField},
        BadFile{"MeasuredBeyondADouble", "1,2,1e400\n", "m.csv:1: '1e400' is out of range",
                MeasurementProblem::OutOfRange},
        BadFile{"XBeyondExtended", "1e5000,2,3\n", "m.csv:1: '1e5000' is out of range",
                MeasurementProblem::OutOfRange},
        BadFile{"ATrailingTab", "1\t2\t3\t\n", "m.csv:1: 4 fields where x, y and measured make 3",
                MeasurementProblem::FieldCount},
        BadFile{"BothDecimalsInOneTabField", "x\ty\tV\n1\t2\t1.234,5\n",
                "m.csv:2: '1.234,5' is not a number", MeasurementProblem::NotANumber},
        BadFile{"CommasAfterATabbedFirstRow", "1\t2\t3\n1,2,3\n",
                "m.csv:2: 1 field where x, y and measured make 3", MeasurementProblem::FieldCount}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Each row's result in order, a bad line's error in its place: "line:x" or the message.
std::vector<std::string> RowResults(const std::string& text) {
    // Rows and errors go into one list, so a comparison also checks where among the good rows an
    // error came.
    std::vector<std::string> results;
    MeasurementReader reader(text, "m.csv");
    while (const std::optional<MeasurementRowReading> row = reader.Next()) {
        if (const auto* error = std::get_if<MeasurementError>(&*row))
            results.push_back(error->Message());
        else
            results.push_back(std::to_string(std::get<MeasurementRow>(*row).line) + ":" +
                              std::get<MeasurementRow>(*row).x);
    }
    return results;
}

TEST(MeasurementReader, GoesOnPastABadLineWithTheFilesDialect) {
    EXPECT_EQ(RowResults("x;y;V\n1;2;3\n1.5;2;3\n\"4;5;6\n# note\n7,5;8;9\n"),
              (std::vector<std::string>{
                  "2:1",
                  "m.csv:3: '1.5' is not a number (this file separates its fields with \";\", so "
                  "its decimals take \",\")",
                  "m.csv:4: a quoted field is not closed", "6:7,5"}));
}

TEST(MeasurementReader, TakesTheFirstRowOfThreeFieldsAsTheHeaderAfterABadLine) {
    EXPECT_EQ(
        RowResults("1,2\nx,y,V\n3,4,5\n"),
        (std::vector<std::string>{"m.csv:1: 2 fields where x, y and measured make 3", "3:3"}));
}

TEST(MeasurementReader, NamesAFileWithoutPoints) {
    MeasurementReader reader("x,y,V\n", "m.csv");
    // The reader has to be run to its end first, as that is when it is known that the header was
    // followed by nothing.
    EXPECT_FALSE(reader.Next());
    EXPECT_EQ(reader.NoPointError().Message(), "m.csv: holds a header but no measured point");
}

}  // namespace
