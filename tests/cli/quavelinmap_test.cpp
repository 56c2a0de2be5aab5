/*
 * Runs the map command through RunMap with argument lists as a user would type them, and checks
 * the exit status, both output streams and the files left in a scratch folder. Expected potentials
 * and colours are computed in the tests with PotentialAt and BandColor, so the fixtures call
 * InitFloatingPointUnit before each test body. Status 0 stands for success, 1 for a failure during
 * the work and 2 for a usage error. Failing runs are also checked for what they must not do: leave
 * a new or temporary file, or alter an existing one. Tables of parameters cover the overflow
 * limits, the map faults and the rejected measurement files.
 */
#include "quavelinmap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "bandcolor.h"
#include "clitestsupport.h"
#include "floatfaults.h"
#include "mathfaults.h"
#include "measurements.h"
#include "potential.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    // A final newline adds no empty line: "a\nb\n" gives two entries, so the sizes checked below
    // count real lines.
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Split(const std::string& line) {
    // Plain splitting without quotes. An empty last field is lost: "1,2," gives two fields.
    std::vector<std::string> fields;
    std::istringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
    return fields;
}

// The band colours as #RRGGBB, written out independently of the stored 0x00BBGGRR values.
const char* const kBandHex[] = {"#008000", "#FF0000", "#0000FF", "#00FFFF", "#000000",
                                "#808080", "#808000", "#800000", "#FF00FF", "#008080"};

// Finds the band by looking the colour up in kBandColors and returns the text at the same index of
// kBandHex, so the two tables must keep the same order. A colour in neither is the white of the
// points outside the bands.
std::string ExpectedHex(double potential, double bandWidth) {
    const ColorValue color = BandColor(potential, bandWidth);
    for (std::size_t band = 0; band < kBandColors.size(); ++band)
        if (kBandColors[band] == color) return kBandHex[band];
    return "#FFFFFF";
}

// The digits of the mantissa, without leading zeros.
int SignificantDigits(const std::string& number) {
    // The exponent is cut off first, as its digits say nothing about precision.
    const std::string mantissa = number.substr(0, number.find_first_of("eE"));
    int digits = 0;
    bool leading = true;
    for (const char c : mantissa) {
        // Skips the sign, the point and the zeros before the first other digit; later zeros count.
        // "-0.0405e-3" has the three digits 4, 0 and 5, and "0" has none.
        if (c < '0' || c > '9' || (leading && c == '0')) continue;
        leading = false;
        ++digits;
    }
    return digits;
}

// Reads two hex digits. In "#RRGGBB" the channels start at 1, 3 and 5: "#008080" at 3 is "80", or
// 128.
int HexByte(const std::string& text, std::size_t at) {
    return std::stoi(text.substr(at, 2), nullptr, 16);
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder of its own.
class QuavelinMap : public testing::Test {
protected:
    void SetUp() override { InitFloatingPointUnit(); }
    ScratchFolder folder_;
};

TEST_F(QuavelinMap, ProbesPrintTheWindowsNumbers) {
    const Outcome run = RunMap({"--probe", "10,10", "--probe", "144,120", "--probe", "0,0"});
    EXPECT_EQ(run.status, 0);
    // The corner prints as a bare 0, without decimals or a sign.
    EXPECT_EQ(run.out, "10,10: 99.0276159455423\n144,120: 1.75362873974745\n0,0: 0\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(QuavelinMap, ProbesOutsideTheTankGetTheSeriesContinuation) {
    // The sine direction of the V1 plate is x: the series is odd about x = 0 there.
    const Outcome run = RunMap({"--v4", "0", "--probe", "30,20", "--probe", "-30,20"});
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    const std::string inside = lines[0].substr(lines[0].find(": ") + 2);
    // The mirrored point must print the very same digits with a minus sign, not merely a close
    // value.
    EXPECT_EQ(lines[1], "-30,20: -" + inside);
}

TEST_F(QuavelinMap, AFaultingProbeIsReportedWithItsPointAndTheOthersStillPrint) {
    // The faulting probe stands between two good ones, to show that the run goes on after it and
    // still ends with status 1.
    const Outcome run = RunMap({"--probe", "10,10", "--probe", "100000,10", "--probe", "144,120"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "10,10: 99.0276159455423\n144,120: 1.75362873974745\n");
    EXPECT_EQ(run.err, "quavelin-map: Floating point overflow at (100000, 10)\n");

    // The message must name the probe's own point, (7, -3), and not the first grid point, where a
    // map of this tank would fault.
    const Outcome flat = RunMap({"--height", "0", "--probe", "7,-3"});
    EXPECT_EQ(flat.status, 1);
    EXPECT_EQ(flat.err, "quavelin-map: Floating point division by zero at (7, -3)\n");
}

TEST_F(QuavelinMap, AFaultingProbeLeavesNoNewFileAndAnEarlierOneAsItWas) {
    const std::string png = folder_.File("m.png"), csv = folder_.File("m.csv");
    std::ofstream(csv) << "earlier map\n";
    // The PNG would be new while the CSV already exists, so one run covers both promises: nothing
    // is added and nothing is overwritten.
    const Outcome run = RunMap({"--length", "4", "--height", "4", "--png", png, "--csv", csv,
                                "--probe", "1,1", "--probe", "100000,0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.starts_with("1,1: ")) << run.out;
    EXPECT_EQ(run.err, "quavelin-map: Floating point overflow at (100000, 0)\n");
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"m.csv"});
    EXPECT_EQ(ReadWholeFile(csv), "earlier map\n");

    // The same map without the faulting probe succeeds, which shows that the probe alone held back
    // the files above. Its output equals the earlier one, as the good probe had been printed there
    // too.
    const Outcome good = RunMap({"--length", "4", "--height", "4", "--png", png, "--probe", "1,1"});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.out, run.out);
    EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{"m.csv", "m.png"}));
}

TEST_F(QuavelinMap, MoreTermsComeCloserToTheLimitOfTheSeries) {
    // The value the series converges to, from thousands of terms summed in a stable form.
    constexpr double kConverged = 98.4265330;
    // A lambda that returns a value cannot use ASSERT, which needs a void function, so the status
    // is checked with EXPECT.
    const auto probe = [](const char* terms) {
        const Outcome run = RunMap({"--terms", terms, "--probe", "75,2"});
        EXPECT_EQ(run.status, 0) << run.err;
        return std::stod(run.out.substr(run.out.find(": ") + 2));
    };
    EXPECT_NEAR(probe("400"), kConverged, 1e-6);
    EXPECT_NEAR(probe("50"), kConverged, 0.17);
    // The lower bound matters as much as the upper one: 50 terms must miss the limit by 0.15 to
    // 0.17. If --terms were ignored, this check or the one for 400 terms would fail.
    EXPECT_GT(std::abs(probe("50") - kConverged), 0.15);
}

// One row of the limit table. The two lengths are one pixel apart, so they pin the edge exactly;
// they are strings because they go straight into the argument list.
struct OverflowLimit {
    const char* terms;
    const char* longestWorking;  // against a height of 10: 10 × 11356.52 / (terms × pi)
    const char* firstFaulting;
};

// GoogleTest picks this up to name the parameter in its messages; without it the struct would be
// shown as raw bytes.
void PrintTo(const OverflowLimit& limit, std::ostream* os) { *os << limit.terms << " terms"; }

class TermsOverflowLimit : public testing::TestWithParam<OverflowLimit> {
protected:
    void SetUp() override { InitFloatingPointUnit(); }
};

TEST_P(TermsOverflowLimit, TightensWithTheNumberOfTerms) {
    const OverflowLimit& limit = GetParam();
    // The two runs differ only in the length, so the changed outcome can come from nothing else.
    const Outcome working = RunMap({"--terms", limit.terms, "--height", "10", "--length",
                                    limit.longestWorking, "--probe", "1,1"});
    EXPECT_EQ(working.status, 0) << working.err;
    const Outcome faulting = RunMap({"--terms", limit.terms, "--height", "10", "--length",
                                     limit.firstFaulting, "--probe", "1,1"});
    EXPECT_EQ(faulting.status, 1);
    EXPECT_EQ(faulting.err, "quavelin-map: Floating point overflow at (1, 1)\n");
}

// For 50 terms the formula gives 113565.2 / 157.08 = 722.98, so 722 still works and 723 overflows.
// 51 terms give 708.8, so a single term more already lowers the limit by 14 pixels.
INSTANTIATE_TEST_SUITE_P(
    Table, TermsOverflowLimit,
    testing::Values(OverflowLimit{"1", "36148", "36149"}, OverflowLimit{"2", "18074", "18075"},
                    OverflowLimit{"50", "722", "723"}, OverflowLimit{"51", "708", "709"},
                    OverflowLimit{"256", "141", "142"}, OverflowLimit{"1000", "36", "37"}));

// A small map with every plate at a different voltage, so that a swapped axis or colour
// channel shows.
class SmallMap : public QuavelinMap {
protected:
    // The same tank is written twice, as the structure for the expected values and as arguments
    // for the run. Change both together, or the comparisons fail.
    TTankInput input_{12, 7, 100, 30, -20, 80, 90};
    std::vector<std::string> args_{"--length", "12",   "--height", "7",    "--v1", "100",    "--v2",
                                   "30",       "--v3", "-20",      "--v4", "80",   "--vmax", "90"};
};

TEST_F(SmallMap, CsvHasOneExactRowPerPointInSweepOrderAndThePngTheSameColours) {
    std::vector<std::string> args = args_;
    // The two names are placeholders, replaced just below by paths in the scratch folder: the
    // third argument from the end follows --csv and the last follows --png.
    for (const char* arg : {"--csv", "map.csv", "--png", "map.png"}) args.push_back(arg);
    args[args.size() - 3] = folder_.File("map.csv");
    args[args.size() - 1] = folder_.File("map.png");
    const Outcome run = RunMap(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{"map.csv", "map.png"}));

    const std::vector<std::string> lines = Lines(ReadWholeFile(folder_.File("map.csv")));
    const RgbPicture picture = ReadPng(folder_.File("map.png"));
    ASSERT_EQ(picture.width, 13u);
    ASSERT_EQ(picture.height, 8u);
    // One header and 13 x 8 points make 105 lines. The check also keeps the row index below within
    // bounds.
    ASSERT_EQ(lines.size(), 1u + 13 * 8);
    EXPECT_EQ(lines[0], "x,y,potential,colour");
    const double bandWidth = BandWidth(input_.VMax);
    // The row number runs on through both loops, with y changing fastest: the point (x, y) stands
    // at 1 + 8x + y, so (2, 3) is on row 20.
    std::size_t row = 1;
    for (std::int32_t x = 0; x <= 12; ++x) {
        for (std::int32_t y = 0; y <= 7; ++y, ++row) {
            const std::vector<std::string> fields = Split(lines[row]);
            ASSERT_EQ(fields.size(), 4u) << lines[row];
            EXPECT_EQ(fields[0], std::to_string(x));
            EXPECT_EQ(fields[1], std::to_string(y));
            const double expected = CheckedToDouble(PotentialAt(input_, x, y));
            double read = 0;
            const std::string& text = fields[2];
            // The pointer must reach the end of the field, so that trailing characters after a
            // valid number are caught.
            ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), read).ptr,
                      text.data() + text.size())
                << text;
            // Comparing the bytes demands the identical double and also tells -0 from 0, which ==
            // would treat as equal.
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << lines[row];
            const int digits = SignificantDigits(text);
            // The text is shortest if one digit fewer no longer reads back as the same value. A
            // single digit cannot be shortened: %g treats a precision of 0 as 1 and would give the
            // same number again.
            if (digits > 1) {
                char shorter[400];
                std::snprintf(shorter, sizeof shorter, "%.*g", digits - 1, expected);
                EXPECT_NE(std::strtod(shorter, nullptr), expected) << text << " is not shortest";
            }
            EXPECT_EQ(fields[3], ExpectedHex(expected, bandWidth)) << lines[row];
            // The picture is compared with the CSV's colour channel by channel, so swapped red and
            // blue or swapped axes fail here.
            const std::array<int, 3> pixel = picture.At(x, y);
            EXPECT_EQ(pixel, (std::array<int, 3>{HexByte(fields[3], 1), HexByte(fields[3], 3),
                                                 HexByte(fields[3], 5)}))
                << "pixel " << x << "," << y;
        }
    }
}

TEST_F(SmallMap, BothEnginesWriteTheSameCsv) {
    std::vector<std::string> literal = args_, fast = args_;
    for (const char* arg : {"--engine", "literal", "--csv"}) literal.push_back(arg);
    literal.push_back(folder_.File("literal.csv"));
    for (const char* arg : {"--engine", "fast", "--csv"}) fast.push_back(arg);
    fast.push_back(folder_.File("fast.csv"));
    ASSERT_EQ(RunMap(literal).status, 0);
    ASSERT_EQ(RunMap(fast).status, 0);
    // The files are compared as whole texts. As each number is written in its exact shortest form,
    // a difference in the last bit would show.
    EXPECT_EQ(ReadWholeFile(folder_.File("literal.csv")), ReadWholeFile(folder_.File("fast.csv")));
}

// Large enough for the fast engine to use the threads it is given.
TEST_F(SmallMap, ThreadsGiveTheSameCsv) {
    const auto csvOn = [&](const char* threads) {
        // Each thread count gets its own file, so no run can be judged by the output of another.
        const std::string name = std::string("threads") + threads + ".csv";
        EXPECT_EQ(RunMap({"--length", "300", "--height", "300", "--v2", "-7.5", "--threads",
                          threads, "--csv", folder_.File(name)})
                      .status,
                  0);
        return ReadWholeFile(folder_.File(name));
    };
    const std::string serial = csvOn("1");
    // The map has 301 x 301 = 90601 points. Requiring more than ten bytes for each rules out that
    // the comparisons below pass on empty or cut files.
    EXPECT_EQ(serial.size() > 90601 * 10, true);
    EXPECT_EQ(csvOn("2"), serial);
    EXPECT_EQ(csvOn("3"), serial);
}

TEST_F(SmallMap, TermsReachTheSweepAndFiftyIsTheDefaultToTheBit) {
    // Appends the extra options to the small tank's arguments, runs the map and returns its CSV.
    const auto csvWith = [&](std::vector<std::string> extra, const std::string& name) {
        std::vector<std::string> args = args_;
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("--csv");
        args.push_back(folder_.File(name));
        EXPECT_EQ(RunMap(args).status, 0);
        return ReadWholeFile(folder_.File(name));
    };
    // One run states the default and the other leaves it out; equal files mean equal numbers down
    // to the last bit.
    EXPECT_EQ(csvWith({"--terms", "50"}, "fifty.csv"), csvWith({}, "default.csv"));

    const std::vector<std::string> lines = Lines(csvWith({"--terms", "7"}, "seven.csv"));
    ASSERT_EQ(lines.size(), 1u + 13 * 8);
    for (std::size_t row = 1; row < lines.size(); ++row) {
        const std::vector<std::string> fields = Split(lines[row]);
        // The fourth argument is the number of terms. A sweep that ignored --terms 7 would produce
        // other sums than these.
        const double expected =
            CheckedToDouble(PotentialAt(input_, std::stoi(fields[0]), std::stoi(fields[1]), 7));
        // Exact equality is right here, since the written text reads back to the same double.
        EXPECT_EQ(std::strtod(fields[2].c_str(), nullptr), expected) << lines[row];
    }
}

TEST_F(SmallMap, SummaryCountsThePointsOfEachColour) {
    std::vector<std::string> args = args_;
    args.push_back("--csv");
    args.push_back(folder_.File("map.csv"));
    ASSERT_EQ(RunMap(args).status, 0);
    // Counts the colours in the CSV as an independent tally to hold against the printed summary.
    std::map<std::string, std::int64_t> csvCounts;
    const std::vector<std::string> rows = Lines(ReadWholeFile(folder_.File("map.csv")));
    for (std::size_t row = 1; row < rows.size(); ++row) ++csvCounts[Split(rows[row])[3]];

    // With no output file named, the run prints the summary instead.
    const Outcome summary = RunMap(args_);
    ASSERT_EQ(summary.status, 0) << summary.err;
    const std::vector<std::string> lines = Lines(summary.out);
    // Three lines come before the table, followed by one line for each of the ten bands and one
    // for white.
    ASSERT_EQ(lines.size(), 3u + 11);
    EXPECT_EQ(lines[0], "Length 12, Height 7: 13 x 8 grid points, 104 in all");
    EXPECT_EQ(lines[1], "N = VMax / 10 = 9");
    for (std::size_t band = 0; band <= 10; ++band) {
        const std::string hex = band < 10 ? kBandHex[band] : "#FFFFFF";
        const std::string& line = lines[3 + band];
        // The count is what follows the last blank of the line. A colour that never occurs in the
        // CSV is created in the map with 0, so empty bands are checked too.
        EXPECT_EQ(std::stoll(line.substr(line.find_last_of(' ') + 1)), csvCounts[hex]) << line;
    }
}

TEST_F(QuavelinMap, AnEmptyMapHasNoPointsAndNoPng) {
    const Outcome summary = RunMap({"--length", "-1"});
    ASSERT_EQ(summary.status, 0);
    // The grid has length + 1 columns, so a length of -1 gives none, while the height of 150 still
    // gives 151 rows.
    EXPECT_EQ(Lines(summary.out)[0], "Length -1, Height 150: 0 x 151 grid points, 0 in all");

    // Far below zero the count stays at nothing: the CSV is valid and holds just its header.
    const Outcome csv = RunMap({"--height", "-7", "--csv", folder_.File("empty.csv")});
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(ReadWholeFile(folder_.File("empty.csv")), "x,y,potential,colour\n");

    const std::string png = folder_.File("empty.png");
    const Outcome picture = RunMap({"--length", "-5", "--png", png});
    EXPECT_EQ(picture.status, 1);
    EXPECT_EQ(picture.err, "quavelin-map: the map has no points and a PNG cannot be empty: '" +
                               png + "' not written\n");
    // Only the CSV of the run before is there; the refused PNG left no trace.
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"empty.csv"});
}

// One faulting map. The name also becomes part of the test's name, so it must be unique and made
// of letters and digits only; the message is given without the program's prefix.
struct FaultCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

void PrintTo(const FaultCase& fault, std::ostream* os) { *os << fault.name; }

class MapFault : public testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override { InitFloatingPointUnit(); }
    ScratchFolder folder_;
};

TEST_P(MapFault, NamesThePointAndLeavesNoFile) {
    std::vector<std::string> args = GetParam().args;
    // Both files are asked for at once, so a fault has two outputs to discard.
    for (const std::string& arg : {std::string("--csv"), folder_.File("map.csv"),
                                   std::string("--png"), folder_.File("map.png")})
        args.push_back(arg);
    const Outcome withFiles = RunMap(args);
    EXPECT_EQ(withFiles.status, 1);
    EXPECT_EQ(withFiles.out, "");
    EXPECT_EQ(withFiles.err, std::string("quavelin-map: ") + GetParam().message + "\n");
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{});

    // The same tank without files must fail with the same message and print no part of a summary.
    const Outcome summary = RunMap(GetParam().args);
    EXPECT_EQ(summary.status, 1);
    EXPECT_EQ(summary.out, "");
    EXPECT_EQ(summary.err, withFiles.err);
}

// Dividing a non-zero number by zero and dividing zero by zero are different faults, hence the
// separate message when both sides are 0. The two 723 cases lie one pixel beyond the longest tank
// that works with 50 terms, once in each direction. In the last case V1 is close to the largest
// double, about 1.8e308, so a sum slightly above it no longer fits.
INSTANTIATE_TEST_SUITE_P(
    Table, MapFault,
    testing::Values(
        FaultCase{"HeightZero", {"--height", "0"}, "Floating point division by zero at (0, 0)"},
        FaultCase{"LengthZero", {"--length", "0"}, "Floating point division by zero at (0, 0)"},
        FaultCase{"BothZero",
                  {"--length", "0", "--height", "0"},
                  "Invalid floating point operation at (0, 0)"},
        FaultCase{"LongFlatTank",
                  {"--length", "723", "--height", "10"},
                  "Floating point overflow at (0, 0)"},
        FaultCase{"TallNarrowTank",
                  {"--length", "10", "--height", "723", "--engine", "literal"},
                  "Floating point overflow at (0, 0)"},
        // The column x = 0 is all zeros; the first sum beyond a double is met at (1, 0).
        FaultCase{"PartialSumBeyondDouble",
                  {"--length", "10", "--height", "5", "--v1", "1.7e308"},
                  "Floating point overflow at (1, 0)"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(QuavelinMap, TheMidMapFaultPointIsTheFirstThePotentialFaultsAt) {
    // The tank of the PartialSumBeyondDouble case, with the voltages that the command line leaves
    // at their defaults.
    const TTankInput input{10, 5, 1.7e308, 0, 0, 100, 100};
    std::string first;
    // Searches in the order of the sweep, x outside and y inside. Both conditions test `first`, so
    // the search ends at the first fault and confirms the point expected in the table above
    // without running the command.
    for (std::int32_t x = 0; x <= 10 && first.empty(); ++x) {
        for (std::int32_t y = 0; y <= 5 && first.empty(); ++y) {
            try {
                // The value is not needed, only the exception. Any other fault type would escape
                // the handler and fail the test.
                CheckedToDouble(PotentialAt(input, x, y));
            } catch (const EOverflow&) {
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    EXPECT_EQ(first, "(1, 0)");
}

TEST_F(QuavelinMap, AFailedMapLeavesAnExistingFileAsItWas) {
    const std::string csv = folder_.File("map.csv");
    std::ofstream(csv) << "earlier map\n";
    const Outcome run = RunMap({"--height", "0", "--csv", csv});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadWholeFile(csv), "earlier map\n");
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"map.csv"});

    // A good run does replace the file: 3 x 2 points and the header make 7 lines.
    ASSERT_EQ(RunMap({"--length", "2", "--height", "1", "--csv", csv}).status, 0);
    EXPECT_EQ(Lines(ReadWholeFile(csv)).size(), 7u);
}

TEST_F(QuavelinMap, AnUnwritableDestinationIsAnErrorAndLeavesNothing) {
    // The CSV could be written and only the PNG's folder is missing, yet neither file may remain.
    const std::string missing = folder_.File("no/such/folder/map.png");
    const Outcome run = RunMap(
        {"--length", "4", "--height", "4", "--csv", folder_.File("map.csv"), "--png", missing});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quavelin-map: cannot write '" + missing + "': No such file or directory\n");
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{});

    // A folder in the place of the file cannot be replaced; it must still be there after the
    // refused run.
    std::filesystem::create_directory(folder_.File("taken"));
    const Outcome onFolder =
        RunMap({"--length", "4", "--height", "4", "--csv", folder_.File("taken")});
    EXPECT_EQ(onFolder.status, 1);
    EXPECT_EQ(onFolder.err,
              "quavelin-map: cannot write '" + folder_.File("taken") + "': Is a directory\n");
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"taken"});
}

TEST_F(QuavelinMap, ANewFileGetsTheUmasksModeAndAReplacedOneKeepsItsOwn) {
    namespace fs = std::filesystem;
    // The umask belongs to the whole process. It is fixed at 022 so the result does not depend on
    // who runs the tests, and it is put back before the first ASSERT, which could leave the
    // function early.
    const mode_t saved = umask(022);
    const std::string fresh = folder_.File("fresh.csv"), kept = folder_.File("kept.csv");
    std::ofstream(kept) << "earlier map\n";
    // Mode 0600 differs from what a new file would get, so a kept mode can be told from a fresh
    // one.
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
    const Outcome run = RunMap({"--length", "2", "--height", "1", "--csv", fresh});
    const Outcome again = RunMap({"--length", "2", "--height", "1", "--csv", kept});
    umask(saved);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(again.status, 0);
    // 0666 without the bits of 022 is 0644: the owner reads and writes, the others read.
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(QuavelinMap, ALinkedFileIsReplacedAndTheLinkKept) {
    const std::string real = folder_.File("real.csv"), link = folder_.File("link.csv");
    std::ofstream(real) << "earlier map\n";
    std::filesystem::create_symlink(real, link);
    // The output has to go to the link's target. Replacing the path as given would turn the link
    // into a regular file and leave real.csv with the earlier map.
    ASSERT_EQ(RunMap({"--length", "2", "--height", "1", "--csv", link}).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Lines(ReadWholeFile(real)).size(), 7u);
    EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{"link.csv", "real.csv"}));
}

TEST_F(QuavelinMap, ADeviceIsWrittenStraightThrough) {
    const Outcome run = RunMap({"--length", "2", "--height", "1", "--csv", "/dev/null"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Replacing the path with a finished file, as for ordinary outputs, would destroy the device
    // when the tests run as root.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST_F(QuavelinMap, APngBeyondTheMachinesMemoryIsRefusedAtOnce) {
    const Outcome run =
        RunMap({"--length", "99999999", "--height", "99999999", "--png", folder_.File("huge.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "quavelin-map: a PNG of 100000000 x 100000000 pixels needs more memory "
              "than this machine has\n");
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{});
}

TEST_F(QuavelinMap, AUsageErrorNamesTheCulpritThenPointsToTheHelp) {
    // The whole argument has to be a number; the leading 12 is not accepted on its own.
    const Outcome run = RunMap({"--length", "12x"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "quavelin-map: --length: '12x' is not a decimal integer");
    EXPECT_EQ(lines[1], "Try 'quavelin-map --help' for more information.");
}

// Measured points against the series, on the default tank.
class Compare : public QuavelinMap {
protected:
    // Binary mode keeps line ends and a byte order mark exactly as the test spells them. The
    // stream is closed before the path is returned, so the call can stand inside an argument list.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(folder_.File(name), std::ios::binary) << text;
        return folder_.File(name);
    }

    // Takes a copy of the text because it may change it: std::from_chars reads only a decimal
    // point, whatever the locale, so a decimal comma is replaced first.
    static double Number(std::string text, char decimal) {
        if (decimal != '.') std::replace(text.begin(), text.end(), decimal, '.');
        double value = 0;
        EXPECT_EQ(std::from_chars(text.data(), text.data() + text.size(), value).ptr,
                  text.data() + text.size())
            << text;
        return value;
    }

    // Checks a table row by row against the series: x, y and measured as written, the
    // theory of a whole pixel exactly the map's, of a fractional point within 1e-9, and the
    // difference exactly measured - theory.
    void ExpectTable(const std::string& table, char separator, double scale,
                     const std::vector<std::vector<std::string>>& written) {
        // The separator decides the decimal sign: a semicolon table writes 0,6 where a comma table
        // writes 0.6.
        const char decimal = separator == ';' ? ',' : '.';
        const std::vector<std::string> lines = Lines(table);
        ASSERT_EQ(lines.size(), written.size() + 1);
        std::string header = "x,y,measured,theory,difference";
        std::replace(header.begin(), header.end(), ',', separator);
        EXPECT_EQ(lines[0], header);
        // The default tank, which these runs leave unchanged; a test that passes another size or
        // voltage cannot use this helper.
        const TTankInput input{150, 150, 100, 0, 0, 100, 100};
        for (std::size_t i = 0; i < written.size(); ++i) {
            std::vector<std::string> fields;
            std::istringstream row(lines[i + 1]);
            for (std::string field; std::getline(row, field, separator);) fields.push_back(field);
            ASSERT_EQ(fields.size(), 5u) << lines[i + 1];
            // The first three fields are compared as text, so 99,1 must come back as it was
            // written and not reformatted.
            EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 3), written[i]);
            const long double x = Number(fields[0], decimal) * scale;
            const long double y = Number(fields[1], decimal) * scale;
            const double theory = Number(fields[3], decimal);
            // A product that just misses a whole pixel takes the tolerant branch: 0.6 x 25 is a
            // little under 15 in extended precision. The test with that point therefore compares
            // its theory with the map separately.
            if (x == std::floor(x) && y == std::floor(y)) {
                EXPECT_EQ(theory, CheckedToDouble(
                                      PotentialAt(input, static_cast<int>(x), static_cast<int>(y))))
                    << lines[i + 1];
            } else {
                EXPECT_NEAR(theory, PotentialAtPoint(input, x, y), 1e-9) << lines[i + 1];
            }
            // The difference is recomputed from the printed figures, so subtracting the columns of
            // the table gives exactly its last one.
            EXPECT_EQ(Number(fields[4], decimal), Number(fields[2], decimal) - theory)
                << lines[i + 1];
        }
    }
};

TEST_F(Compare, ACommaFileIsAnsweredInItsDialect) {
    // Two whole pixels and one fractional point, so both ways of checking the theory are used.
    const std::string file = Write("m.csv", "x,y,V\n10,10,99\n75,2,98.5\n12.5,40.25,95\n");
    const Outcome run = RunMap({"--compare", file});
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectTable(run.out, ',', 1,
                {{"10", "10", "99"}, {"75", "2", "98.5"}, {"12.5", "40.25", "95"}});
    EXPECT_TRUE(run.err.starts_with("3 points, mean difference -0.06")) << run.err;
    EXPECT_TRUE(run.err.ends_with("V at (12.5, 40.25)\n")) << run.err;
}

TEST_F(Compare, ASemicolonFileWithAScaleMeetsTheMapAtWholePixels) {
    // In centimetres at 25 px per cm: (0,6; 1) is the map's pixel (15, 25), although 0.6
    // times 25 in extended precision is not quite 15.
    const std::string file =
        Write("m.csv",
              "\xEF\xBB\xBF# tank "
              "B\r\nx;y;\"V\"\r\n\"2\";\"2\";\"99,1\"\r\n0,6;1;97\r\n1,1;0,45;98\r\n");
    const std::string csv = folder_.File("map.csv");
    const Outcome run = RunMap({"--compare", file, "--scale", "25", "--csv", csv});
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectTable(run.out, ';', 25, {{"2", "2", "99,1"}, {"0,6", "1", "97"}, {"1,1", "0,45", "98"}});
    std::string mapRow;
    // The comma after 25 makes the prefix match the whole y field and nothing longer.
    for (const std::string& line : Lines(ReadWholeFile(csv)))
        if (line.starts_with("15,25,")) mapRow = Split(line)[2];
    // Index 2 is the second measured point, as index 0 is the header.
    std::string theory = Lines(run.out)[2];
    // Theory is the fourth of five fields: the last one is cut off, then everything up to the
    // separator before it.
    theory = theory.substr(0, theory.rfind(';'));
    theory = theory.substr(theory.rfind(';') + 1);
    std::replace(theory.begin(), theory.end(), ',', '.');
    EXPECT_EQ(theory, mapRow);
}

TEST_F(Compare, ATabFileIsAnsweredTabSeparatedWithItsDecimals) {
    // The semicolon run serves as the reference. At 5 pixels to the unit, (15; 0,4) is the pixel
    // (75, 2).
    const Outcome semicolon =
        RunMap({"--compare", Write("m.csv", "x;y;V\n2;2;99,1\n15;0,4;98,5\n"), "--scale", "5"});
    const Outcome tabbed = RunMap(
        {"--compare", Write("m.tsv", "x\ty\tV\n2\t2\t99,1\n15\t0,4\t98,5\n"), "--scale", "5"});
    ASSERT_EQ(tabbed.status, 0) << tabbed.err;
    std::string expected = semicolon.out;
    // Only the separators differ between the two tables; the decimal commas stay.
    std::replace(expected.begin(), expected.end(), ';', '\t');
    EXPECT_EQ(tabbed.out, expected);
    EXPECT_EQ(tabbed.err, semicolon.err);
}

TEST_F(Compare, SummarisesTheDifferences) {
    // The corner (0, 0) is 0 exactly, so the differences are the measured values.
    const std::string file = Write("m.csv", "0,0,1\n0,0,-3\n0,0,2\n");
    const Outcome run = RunMap({"--compare", file});
    ASSERT_EQ(run.status, 0) << run.err;
    // The mean is (1 - 3 + 2) / 3 = 0 and the RMS is the root of (1 + 9 + 4) / 3, or 2.16. The
    // largest difference goes by magnitude, so -3 is reported as 3.
    EXPECT_EQ(run.err,
              "3 points, mean difference 0 V, RMS difference 2.16024689946929 V, largest "
              "|difference| 3 V at (0, 0)\n");
    // A file without a header row is accepted, and a single measurement is counted as "1 point".
    const Outcome one = RunMap({"--compare", Write("one.csv", "1;2;3,5\n")});
    EXPECT_TRUE(one.err.starts_with("1 point, mean difference ")) << one.err;
}

TEST_F(Compare, GoesWithTheMapFilesAndPrintsNoBandSummary) {
    const std::string png = folder_.File("map.png");
    const Outcome run = RunMap({"--compare", Write("m.csv", "10,10,99\n"), "--png", png});
    ASSERT_EQ(run.status, 0) << run.err;
    // The table's header and its one row are all there is; a band summary would add many lines.
    EXPECT_EQ(Lines(run.out).size(), 2u);
    EXPECT_EQ(ReadPng(png).width, 151u);
}

struct CompareFailure {
    const char* name;
    std::string text;
    std::vector<std::string> options;
    std::string message;  // after "quavelin-map: <file>"
};

void PrintTo(const CompareFailure& failure, std::ostream* os) { *os << failure.name; }

class CompareFails : public testing::TestWithParam<CompareFailure> {
protected:
    void SetUp() override { InitFloatingPointUnit(); }
    ScratchFolder folder_;
};

// Each failing file is compared with a PNG requested as well. Afterwards the input must be the
// only file there, so the map is not written when the comparison fails.
TEST_P(CompareFails, NamingTheFileAndLineWithNothingOnStdoutAndNoFile) {
    const std::string file = folder_.File("m.csv");
    std::ofstream(file, std::ios::binary) << GetParam().text;
    std::vector<std::string> args{"--compare", file, "--png", folder_.File("map.png")};
    // The options come last, after the arguments that all the cases share.
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const Outcome run = RunMap(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quavelin-map: " + file + GetParam().message + "\n");
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"m.csv"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompareFails,
    testing::Values(
        CompareFailure{"ABadRow",
                       "x,y,V\n1,2,3\n1,2,3,4\n",
                       {},
                       ":3: 4 fields where x, y and measured make 3"},
        CompareFailure{"AnEmptyFile", "", {}, ": holds no measured point"},
        CompareFailure{"APointOutsideTheTank",
                       "x,y,V\n10,10,99\n151,3,0\n",
                       {},
                       ":3: the point (151, 3) lies outside the tank (0 to 150 by 0 to 150 "
                       "pixels)"},
        CompareFailure{"AWrongScale",
                       "x;y;V\n10;10;99\n",
                       {"--scale", "0.5e2"},
                       ":2: the point (10, 10) lies outside the tank (0 to 3 by 0 to 3 in "
                       "the file's unit at a scale of 50 pixels to the unit)"},
        CompareFailure{"AFractionalScaleInTheFilesNotation",
                       "x;y;V\n10;10;99\n",
                       {"--scale", "40.5"},
                       ":2: the point (10, 10) lies outside the tank (0 to 3,7037037037037 by 0 "
                       "to 3,7037037037037 in the file's unit at a scale of 40,5 pixels to the "
                       "unit)"},
        CompareFailure{"ANegativeCoordinate",
                       "-0.5,3,1\n",
                       {},
                       ":1: the point (-0.5, 3) lies outside the tank (0 to 150 by 0 to 150 "
                       "pixels)"},
        CompareFailure{"APointAboveAFlatTank",
                       "x,y,V\n1,1,0\n",
                       {"--height", "0", "--length", "3"},
                       ":2: the point (1, 1) lies outside the tank (0 to 3 by 0 to 0 pixels)"},
        CompareFailure{"AFaultAtAPoint",
                       "x,y,V\n1,0,0\n",
                       {"--height", "0", "--length", "3"},
                       ":2: Floating point division by zero at (1, 0)"}),
    [](const testing::TestParamInfo<CompareFailure>& info) {
        return std::string(info.param.name);
    });

TEST_F(Compare, AnUnreadableFileIsAFailure) {
    const Outcome run = RunMap({"--compare", folder_.File("missing.csv")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quavelin-map: cannot read '" + folder_.File("missing.csv") +
                           "': No such file or directory\n");
}

TEST_F(Compare, AFileBeyondTheLimitIsRefusedAndOneAtItIsRead) {
    // Sparse files: their zeros cost no disk. Zeros are no row, so the one at the limit is
    // read through to a parse error, and the one past it refused as a whole.
    const auto sized = [&](const std::string& name, std::size_t size) {
        const std::string path = Write(name, "");
        // Growing the empty file fills it with zeros up to the wanted size.
        std::filesystem::resize_file(path, size);
        return path;
    };
    // The two sizes are one byte apart, so the check must refuse what is beyond the limit and not
    // what just reaches it.
    const std::string atLimit = sized("at.csv", kMeasurementFileLimit);
    const std::string pastLimit = sized("past.csv", kMeasurementFileLimit + 1);
    const Outcome read = RunMap({"--compare", atLimit});
    EXPECT_EQ(read.status, 1);
    EXPECT_TRUE(read.err.starts_with("quavelin-map: " + atLimit + ":1: ")) << read.err;
    const Outcome refused = RunMap({"--compare", pastLimit});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "quavelin-map: " + pastLimit +
                               ": larger than 64 MiB, the most a measurements file may hold\n");
}

// "-" as an output: the file's bytes on standard output, and no file of that name.
class StandardOutput : public QuavelinMap {
protected:
    // The base class prepares the floating-point unit. The working folder then becomes the scratch
    // folder, so a file mistakenly named "-" would land where Entries sees it.
    void SetUp() override {
        QuavelinMap::SetUp();
        callersFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.File(""));
    }
    // The working folder belongs to the whole process and must be restored for later tests.
    // TearDown runs before the fixture's members are destroyed, so the scratch folder is no longer
    // in use when it goes.
    void TearDown() override { std::filesystem::current_path(callersFolder_); }

    std::filesystem::path callersFolder_;
};

TEST_F(StandardOutput, CarriesTheFileThatANameWouldGet) {
    const std::vector<std::string> tank{"--length", "12", "--height", "7", "--field-lines", "2"};
    // Each option is run twice, once into a named file and once into "-", and both must yield the
    // same bytes.
    for (const std::string option : {"--png", "--csv", "--lines"}) {
        std::vector<std::string> named = tank, streamed = tank;
        named.insert(named.end(), {option, folder_.File("named")});
        streamed.insert(streamed.end(), {option, "-"});
        ASSERT_EQ(RunMap(named).status, 0) << option;
        const Outcome run = RunMap(streamed);
        ASSERT_EQ(run.status, 0) << option << run.err;
        EXPECT_FALSE(run.out.empty()) << option;
        // A plain comparison inside EXPECT_TRUE keeps a mismatch from printing a whole binary PNG,
        // as EXPECT_EQ would.
        EXPECT_TRUE(run.out == ReadWholeFile(folder_.File("named"))) << option;
        // Removing the file keeps the next option from being compared with old data and lets the
        // final check expect an empty folder.
        std::filesystem::remove(folder_.File("named"));
    }
    // cairo numbers a figure's parts afresh in every run, so only its shape is compared.
    std::vector<std::string> figure = tank;
    figure.insert(figure.end(), {"--svg", "-"});
    const Outcome svg = RunMap(figure);
    ASSERT_EQ(svg.status, 0) << svg.err;
    EXPECT_TRUE(svg.out.starts_with("<?xml") && svg.out.ends_with("</svg>\n"));
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{});
}

TEST_F(StandardOutput, GetsNothingFromAFailedRun) {
    const Outcome fault = RunMap({"--height", "0", "--csv", "-"});
    EXPECT_EQ(fault.status, 1);
    // Not even the CSV header may appear, so the output has to be held back until the map is known
    // to be good.
    EXPECT_EQ(fault.out, "");
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{});
}

}  // namespace
