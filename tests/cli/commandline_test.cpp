/*
 * Checks the command-line parser with two tables, one of lines it accepts and one of lines it
 * refuses, and the help text by phrases it has to contain. An accepted line is parsed and compared
 * field by field with a default MapOptions to which the row's function has applied its changes. A
 * refused line must end in a UsageError with exactly the row's message. Each row runs as a test of
 * its own, named after the row, so a new case needs a new row and no new code.
 */
#include "commandline.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "usageerror.h"

namespace {

// One accepted line. Since change edits a default MapOptions, a row states just the fields its
// arguments move, and the others are checked to have kept their defaults. An argument that repeats
// a default, such as "--engine fast", therefore has no counterpart in change.
struct GoodLine {
    const char* name;
    std::vector<std::string> args;
    std::function<void(MapOptions&)> change;  // applied to the defaults
};

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter, so it
// has to stay in the namespace of GoodLine. Without it a failure would show the bytes of the
// struct instead of the row's name.
void PrintTo(const GoodLine& line, std::ostream* os) { *os << line.name; }

class GoodCommandLine : public testing::TestWithParam<GoodLine> {};

TEST_P(GoodCommandLine, GivesTheOptions) {
    MapOptions expected;
    GetParam().change(expected);
    // A UsageError thrown here is not caught in the test, so GoogleTest reports it as a failure of
    // the row.
    const MapOptions got = ParseCommandLine(GetParam().args);
    EXPECT_EQ(got.action, expected.action);
    EXPECT_EQ(got.input.Length, expected.input.Length);
    EXPECT_EQ(got.input.Height, expected.input.Height);
    // The voltages are compared for exact equality, with no tolerance: the parser has to give the
    // very number that the compiler makes of the row's literal. A result one unit off in the last
    // place fails.
    EXPECT_EQ(got.input.V1, expected.input.V1);
    EXPECT_EQ(got.input.V2, expected.input.V2);
    EXPECT_EQ(got.input.V3, expected.input.V3);
    EXPECT_EQ(got.input.V4, expected.input.V4);
    EXPECT_EQ(got.input.VMax, expected.input.VMax);
    EXPECT_EQ(got.pngPath, expected.pngPath);
    EXPECT_EQ(got.csvPath, expected.csvPath);
    // Ends the test when the counts differ, because the loop below indexes both lists by the size
    // of got.probes and would read past the end of a shorter expected list.
    ASSERT_EQ(got.probes.size(), expected.probes.size());
    for (std::size_t i = 0; i < got.probes.size(); ++i) {
        EXPECT_EQ(got.probes[i].x, expected.probes[i].x);
        EXPECT_EQ(got.probes[i].y, expected.probes[i].y);
    }
    EXPECT_EQ(got.engine, expected.engine);
    EXPECT_EQ(got.terms, expected.terms);
    EXPECT_EQ(got.threads, expected.threads);
    EXPECT_EQ(got.comparePath, expected.comparePath);
    EXPECT_EQ(got.scale, expected.scale);
    EXPECT_EQ(got.quiet, expected.quiet);
    EXPECT_EQ(got.lines.linesPath, expected.lines.linesPath);
    EXPECT_EQ(got.lines.svgPath, expected.lines.svgPath);
    EXPECT_EQ(got.lines.pdfPath, expected.lines.pdfPath);
    EXPECT_EQ(got.lines.levels, expected.lines.levels);
    EXPECT_EQ(got.lines.levelsGiven, expected.lines.levelsGiven);
    EXPECT_EQ(got.lines.fieldLines, expected.lines.fieldLines);
}

// The lambda at the end makes the row's name part of the test's, as in
// Table/GoodCommandLine.GivesTheOptions/BothFiles. GoogleTest accepts just letters, digits and
// underscores there, and a name may occur once in the table.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodCommandLine,
    testing::Values(
        GoodLine{"TheWindowsDefaults",
                 {},
                 [](MapOptions& o) {
                     // Writes the defaults out as numbers: a tank of 150 by 150, V1 to V4 of 100,
                     // 0, 0 and 100, and VMax 100. The other rows start from whatever MapOptions
                     // holds, so a changed default would pass unnoticed in them; here it fails.
                     o.input = {150, 150, 100, 0, 0, 100, 100};
                     o.engine = SweepEngine::Fast;
                     o.lines.fieldLines = 12;
                 }},
        GoodLine{"EveryLineOption",
                 {"--lines", "l.csv", "--svg=f.svg", "--pdf", "f.pdf", "--levels", "12.5,-3,1e2",
                  "--field-lines", "0"},
                 [](MapOptions& o) {
                     o.lines.linesPath = "l.csv";
                     o.lines.svgPath = "f.svg";
                     o.lines.pdfPath = "f.pdf";
                     // The commas separate the levels and the point is the decimal mark, so
                     // "12.5,-3,1e2" is three numbers, the last being 100. The order given is
                     // kept.
                     o.lines.levels = {12.5, -3, 100};
                     o.lines.levelsGiven = true;
                     o.lines.fieldLines = 0;
                 }},
        GoodLine{"LastLineValuesWin",
                 {"--levels", "1,2", "--levels", "7", "--field-lines", "3", "--field-lines", "010"},
                 [](MapOptions& o) {
                     // A second --levels replaces the whole list instead of adding to it: "1,2"
                     // and then "7" leaves 7 alone. The count "010" is ten, since a leading zero
                     // does not make it octal.
                     o.lines.levels = {7};
                     o.lines.levelsGiven = true;
                     o.lines.fieldLines = 10;
                 }},
        GoodLine{"EveryTankValue",
                 {"--length", "200", "--height", "50", "--v1", "1.5", "--v2", "-2", "--v3", "3e2",
                  "--v4", "+4", "--vmax", "0.25"},
                 [](MapOptions& o) { o.input = {200, 50, 1.5, -2, 300, 4, 0.25}; }},
        GoodLine{"ValuesAfterEquals",
                 {"--length=-5", "--v1=-7.5", "--png=a.png", "--probe=1,2"},
                 [](MapOptions& o) {
                     // After an equals sign a value may begin with a minus and is still a value,
                     // not another option. The same form serves file names and the pair of a
                     // probe.
                     o.input.Length = -5;
                     o.input.V1 = -7.5;
                     o.pngPath = "a.png";
                     o.probes = {{1, 2}};
                 }},
        GoodLine{"NumbersOfAnyLength",
                 {"--length", "000000000000000000000000000000150", "--v1",
                  "100.000000000000000000000000000000000000001", "--vmax", "1E+2", "--v2",
                  "0.1000000000000000055511151231257827021181583404541015625"},
                 [](MapOptions& o) {
                     // Length and VMax are missing here because their texts amount to the
                     // defaults: the zeros before 150 add nothing, and 1E+2 is 100. The long V1
                     // lies closer to 100 than to any other double. The digits of V2 are the exact
                     // decimal value of the double nearest 0.1, so it must compare equal to the
                     // literal.
                     o.input.V1 = 100;
                     o.input.V2 = 0.1;
                 }},
        GoodLine{"TheIntegerRangeAndHugeVoltages",
                 {"--length", "-2147483648", "--height", "2147483647", "--v3", "-1e308"},
                 [](MapOptions& o) {
                     // The two ends of the 32-bit range are themselves accepted; the rows
                     // AboveInt32 and BelowInt32 of the other table go one step further and are
                     // refused. A voltage of -1e308 still fits a double, whose limit is near
                     // 1.8e308.
                     o.input.Length = INT32_MIN;
                     o.input.Height = INT32_MAX;
                     o.input.V3 = -1e308;
                 }},
        GoodLine{"LeadingZerosAreDecimalNotOctal",
                 {"--length", "010", "--height=-0008"},
                 [](MapOptions& o) {
                     // Read as octal, "010" would be 8, and "0008" would not be a number at all
                     // because 8 is no octal digit.
                     o.input.Length = 10;
                     o.input.Height = -8;
                 }},
        GoodLine{"ThreadsAtBothEnds",
                 {"--threads", "256", "--threads=1"},
                 [](MapOptions& o) { o.threads = 1; }},
        GoodLine{"TermsAtBothEnds",
                 {"--terms", "1", "--terms=1000"},
                 [](MapOptions& o) { o.terms = 1000; }},
        GoodLine{"MeasurementsAtAScale",
                 {"--compare", "m.csv", "--scale", "2.54", "--png", "m.png"},
                 [](MapOptions& o) {
                     o.comparePath = "m.csv";
                     // The suffix makes the literal extended. Without it 2.54 would first be
                     // rounded to double, which is a different number from the one nearest in
                     // extended precision.
                     o.scale = 2.54L;
                     o.pngPath = "m.png";
                 }},
        GoodLine{"ProbesInOrder",
                 {"--probe", "10,10", "--probe", "-3,2147483647", "--probe", "0,0"},
                 [](MapOptions& o) {
                     // Repeated probes add up in the order given, whereas a repeated single value
                     // replaces the one before. Coordinates may be negative or as large as the
                     // integer range allows; the parser does not hold them against the size of the
                     // tank.
                     o.probes = {{10, 10}, {-3, INT32_MAX}, {0, 0}};
                 }},
        GoodLine{"TheLastValueWins",
                 {"--length", "10", "--length", "20", "--engine", "literal", "--png", "a.png",
                  "--png", "b.png"},
                 [](MapOptions& o) {
                     // The rule holds for numbers and file names alike: 20 replaces 10, and b.png
                     // replaces a.png. The first of the two names leaves no trace.
                     o.input.Length = 20;
                     o.engine = SweepEngine::Literal;
                     o.pngPath = "b.png";
                 }},
        GoodLine{"BothFiles",
                 {"--csv", "map.csv", "--png", "map.png", "--engine", "fast"},
                 [](MapOptions& o) {
                     o.csvPath = "map.csv";
                     o.pngPath = "map.png";
                 }},
        GoodLine{"HelpEndsTheReading",
                 {"--length", "5", "--help", "--bogus"},
                 [](MapOptions& o) {
                     // Reading stops at --help, so the unknown --bogus after it raises no error,
                     // while the length read before it stays set.
                     o.action = MapOptions::Action::Help;
                     o.input.Length = 5;
                 }},
        GoodLine{"Version",
                 {"--version"},
                 [](MapOptions& o) { o.action = MapOptions::Action::Version; }}),
    [](const testing::TestParamInfo<GoodLine>& info) { return std::string(info.param.name); });

// One refused line with the whole text of its error, so rewording a message in the parser means
// changing its row here too.
struct BadLine {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

void PrintTo(const BadLine& line, std::ostream* os) { *os << line.name; }

class BadCommandLine : public testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLine, IsAUsageErrorNamingTheCulprit) {
    try {
        ParseCommandLine(GetParam().args);
        // FAIL records the failure and returns from the test; it is reached when the line was
        // wrongly accepted. An exception of another type passes the handler below and is reported
        // by GoogleTest as a failure too.
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        // Compares the characters. EXPECT_EQ on two char pointers would compare the addresses and
        // fail on equal texts.
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// A malformed number and one out of range get different messages: "0x10" is no decimal integer,
// while 2147483648 is one but exceeds the limit by 1. A probe is split at its comma first and each
// part is then read as an integer, so "10," complains of an empty text. Two outputs count as one
// file when their paths lead to the same place, as "map" and "./map" do, and the message names
// --png before --csv whichever came first on the line.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLine,
    testing::Values(
        BadLine{"Letters", {"--length", "abc"}, "--length: 'abc' is not a decimal integer"},
        BadLine{"Hexadecimal", {"--length", "0x10"}, "--length: '0x10' is not a decimal integer"},
        BadLine{"DollarHex", {"--height", "$FF"}, "--height: '$FF' is not a decimal integer"},
        BadLine{"LeadingBlank", {"--height", " 15"}, "--height: ' 15' is not a decimal integer"},
        BadLine{"Fraction", {"--height", "1.5"}, "--height: '1.5' is not a decimal integer"},
        BadLine{"LoneSign", {"--length", "-"}, "--length: '-' is not a decimal integer"},
        BadLine{"AboveInt32",
                {"--length", "2147483648"},
                "--length: '2147483648' is out of range (-2147483648 to 2147483647)"},
        BadLine{"BelowInt32",
                {"--height", "-2147483649"},
                "--height: '-2147483649' is out of range (-2147483648 to 2147483647)"},
        BadLine{"HugeInteger",
                {"--height", "99999999999999999999999999"},
                "--height: '99999999999999999999999999' is out of range (-2147483648 to "
                "2147483647)"},
        BadLine{"CommaSeparator", {"--v1", "1,5"}, "--v1: '1,5' is not a number"},
        BadLine{"LonePoint", {"--v2", "."}, "--v2: '.' is not a number"},
        BadLine{"DanglingExponent", {"--v3", "1e"}, "--v3: '1e' is not a number"},
        BadLine{"NotANumber", {"--v4", "nan"}, "--v4: 'nan' is not a number"},
        BadLine{"Infinity", {"--vmax", "inf"}, "--vmax: 'inf' is not a number"},
        BadLine{"TrailingBlank", {"--vmax", "100 "}, "--vmax: '100 ' is not a number"},
        BadLine{"BeyondDouble", {"--v1", "1e309"}, "--v1: '1e309' is out of range"},
        BadLine{"TwoOutputsOnStandardOutput",
                {"--png", "-", "--csv", "-"},
                "--png - and --csv - both write to standard output"},
        BadLine{"AnOutputWithTheComparisonsTable",
                {"--compare", "-", "--svg", "-"},
                "--svg - would mix with the table of --compare on standard output"},
        BadLine{"AnOutputWithTheProbes",
                {"--lines", "-", "--probe", "1,1"},
                "--lines - would mix with the values of --probe on standard output"},
        BadLine{"BeyondExtended", {"--v1", "-1e99999"}, "--v1: '-1e99999' is out of range"},
        BadLine{"UnknownOption", {"--bogus"}, "unknown option '--bogus'"},
        BadLine{"UnknownShortOption", {"-h"}, "unknown option '-h'"},
        BadLine{"UnknownOptionWithValue", {"--colour=red"}, "unknown option '--colour'"},
        BadLine{"StrayArgument", {"map.png"}, "unexpected argument 'map.png'"},
        BadLine{"MissingValue", {"--length", "10", "--height"}, "option '--height' needs a value"},
        BadLine{"ProbeWithoutComma", {"--probe", "10"}, "--probe: '10' is not X,Y"},
        BadLine{"ProbeWithThreeParts", {"--probe", "1,2,3"}, "--probe: '1,2,3' is not X,Y"},
        BadLine{"ProbeWithoutY", {"--probe", "10,"}, "--probe: '' is not a decimal integer"},
        BadLine{"ProbeOutOfRange",
                {"--probe", "1,3000000000"},
                "--probe: '3000000000' is out of range (-2147483648 to 2147483647)"},
        BadLine{"ProbeWithBlank", {"--probe", "10, 10"}, "--probe: ' 10' is not a decimal integer"},
        BadLine{"UnknownEngine",
                {"--engine", "turbo"},
                "--engine: 'turbo' is neither literal nor fast"},
        BadLine{"EmptyFileName", {"--png="}, "--png: the file name is empty"},
        BadLine{"HelpWithValue", {"--help=yes"}, "option '--help' takes no value"},
        BadLine{"NoTerms", {"--terms", "0"}, "--terms: '0' is not from 1 to 1000"},
        BadLine{"NoThreads", {"--threads", "0"}, "--threads: '0' is not from 1 to 256"},
        BadLine{"TooManyTerms", {"--terms", "1001"}, "--terms: '1001' is not from 1 to 1000"},
        BadLine{
            "TermsInHexadecimal", {"--terms", "0x10"}, "--terms: '0x10' is not a decimal integer"},
        BadLine{"ProbeWithCompare",
                {"--compare", "m.csv", "--probe", "1,1"},
                "--probe excludes --compare"},
        BadLine{"OutputOverTheMeasurements",
                {"--compare", "m.csv", "--csv", "./m.csv"},
                "--csv would write over the --compare file './m.csv'"},
        BadLine{"ScaleZero", {"--scale", "0"}, "--scale: '0' is not above 0"},
        BadLine{"ScaleNotANumber", {"--scale", "1,5"}, "--scale: '1,5' is not a number"},
        BadLine{"VersionWithValue", {"--version=1"}, "option '--version' takes no value"},
        BadLine{"StrayArgumentAfterTheEndOfOptions",
                {"--probe", "1,1", "--", "x"},
                "unexpected argument 'x'"},
        BadLine{"OneFileForBoth",
                {"--png", "map", "--csv", "map"},
                "--png and --csv name the same file 'map'"},
        BadLine{"OneFileUnderTwoNames",
                {"--csv", "map", "--png", "./map"},
                "--png and --csv name the same file 'map'"},
        BadLine{"LevelNotANumber", {"--levels", "10,abc"}, "--levels: 'abc' is not a number"},
        BadLine{"EmptyLevel", {"--levels", "10,,20"}, "--levels: '' is not a number"},
        BadLine{"LevelsBySemicolon", {"--levels", "10;20"}, "--levels: '10;20' is not a number"},
        BadLine{"NoLevels", {"--levels="}, "--levels: '' is not a number"},
        BadLine{"LevelNan", {"--levels", "nan"}, "--levels: 'nan' is not a number"},
        BadLine{"NegativeFieldLines",
                {"--field-lines", "-1"},
                "--field-lines: '-1' is not from 0 to 1000"},
        BadLine{"TooManyFieldLines",
                {"--field-lines", "1001"},
                "--field-lines: '1001' is not from 0 to 1000"},
        BadLine{"FieldLinesInHexadecimal",
                {"--field-lines", "0x10"},
                "--field-lines: '0x10' is not a decimal integer"},
        BadLine{"EmptySvgName", {"--svg="}, "--svg: the file name is empty"},
        BadLine{"LinesAndSvgInOneFile",
                {"--lines", "out", "--svg", "out"},
                "--lines and --svg name the same file 'out'"},
        BadLine{"PdfAndPngInOneFile",
                {"--pdf", "out", "--png", "./out"},
                "--png and --pdf name the same file 'out'"},
        BadLine{"CsvAndLinesInOneFile",
                {"--csv", "out", "--lines", "out"},
                "--csv and --lines name the same file 'out'"}),
    [](const testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

// Looks for single phrases and does not compare the whole text, so the help can be reworded around
// them.
TEST(HelpText, NamesEveryOptionAndWhatTheLiteralEngineIsFor) {
    const std::string help = HelpText();
    for (const char* option :
         {"--length", "--height", "--v1", "--v2", "--v3", "--v4", "--vmax", "--png", "--csv",
          "--probe", "--terms", "--threads", "--engine", "--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_NE(help.find("--engine literal"), std::string::npos);
    EXPECT_NE(help.find("agree"), std::string::npos);
    EXPECT_NE(help.find("11356.52 / (K pi)"), std::string::npos);
    // find needs the phrase in one piece: a line break that wrapping put inside it would fail the
    // test just as a missing phrase does.
    EXPECT_NE(help.find("larger than 64 MiB is refused"), std::string::npos);
    EXPECT_NE(help.find("\"-\" reads standard input"), std::string::npos);
    // The manual page is made from this text on the machine that builds the package: no
    // default number for --threads, in any of CLI11's forms ("N=2", "N [2]").
    const std::size_t threads = help.find("--threads N");
    // Ends the test when the heading is missing, since substr throws std::out_of_range when it
    // starts at npos.
    ASSERT_NE(threads, std::string::npos);
    // The part from the option's name up to its description, where a default would be printed.
    // With "--threads N=2" before "the threads", head would hold "=2" and the check below would
    // find the equals sign. If the description is not found, the count becomes huge and substr
    // takes everything to the end of the help.
    const std::string head = help.substr(threads, help.find("the threads", threads) - threads);
    EXPECT_EQ(head.find_first_of("0123456789=["), std::string::npos) << head;
}

}  // namespace
