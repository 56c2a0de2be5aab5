#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "clitestsupport.h"
#include "commandline.h"
#include "floatfaults.h"
#include "quavelinmap.h"
#include "tankseries.h"

namespace {

TEST(LineOptions, AreInTheHelp) {
    const std::string help = HelpText();
    for (const char* option : {"--lines FILE", "--svg FILE", "--pdf FILE", "--figure-png FILE",
                               "--levels V,V,...", "--field-lines N=12"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

struct CsvVertex {
    std::string kind;
    double value;
    int line;
    double x, y;
};

double ReadShortest(const std::string& text) {
    double value = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(read.ptr, text.data() + text.size()) << text;
    char shortest[32];
    const auto written = std::to_chars(shortest, shortest + sizeof shortest, value);
    EXPECT_EQ(std::string(shortest, written.ptr), text) << "not the shortest text";
    return value;
}

std::vector<CsvVertex> ReadLinesCsv(const std::string& text) {
    std::istringstream stream(text);
    std::string row;
    std::getline(stream, row);
    EXPECT_EQ(row, "kind,value,line,x,y");
    std::vector<CsvVertex> vertices;
    while (std::getline(stream, row)) {
        std::vector<std::string> fields;
        std::istringstream cells(row);
        for (std::string field; std::getline(cells, field, ',');) fields.push_back(field);
        if (fields.size() != 5) {
            ADD_FAILURE() << "row " << row;
            continue;
        }
        vertices.push_back({fields[0], ReadShortest(fields[1]), std::stoi(fields[2]),
                            ReadShortest(fields[3]), ReadShortest(fields[4])});
    }
    return vertices;
}

class LineOutputFiles : public testing::Test {
protected:
    void SetUp() override { InitFloatingPointUnit(); }
    ScratchFolder folder_;
};

// The default tank's CSV: equipotentials at 10, 20, ..., 90 V whose vertices lie on their
// levels as written, then at least 8 field lines, every line's rows together and numbered
// in order.
TEST_F(LineOutputFiles, TheDefaultTanksCsvHoldsEveryLevelAndTheFieldLines) {
    const std::string csv = folder_.File("l.csv");
    const Outcome run = RunMap({"--lines", csv});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::vector<CsvVertex> vertices = ReadLinesCsv(ReadWholeFile(csv));
    ASSERT_FALSE(vertices.empty());

    const TankSeries series({150, 150, 100, 0, 0, 100, 100});
    std::set<double> levels;
    std::set<int> equipotentials, fieldLines;
    int expectedLine = 1;
    double worstOffset = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const CsvVertex& v = vertices[i];
        if (i > 0 && v.line != vertices[i - 1].line) {
            ++expectedLine;
            EXPECT_FALSE(v.kind == "equipotential" && vertices[i - 1].kind == "field")
                << "equipotentials come first";
        }
        ASSERT_EQ(v.line, expectedLine) << "row " << i + 2;
        if (v.kind == "equipotential") {
            levels.insert(v.value);
            equipotentials.insert(v.line);
            worstOffset = std::max(
                worstOffset, std::fabs(static_cast<double>(series.Potential(v.x, v.y) - v.value)));
        } else {
            ASSERT_EQ(v.kind, "field");
            fieldLines.insert(v.line);
        }
    }
    EXPECT_EQ(levels, (std::set<double>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(equipotentials.size(), 9u);
    EXPECT_LE(worstOffset, 1e-6);
    EXPECT_GE(fieldLines.size(), 8u);
}

// A long tank with a plate at one of its levels gives one line per level on a series of
// few terms as well: --terms reaches the lines.
TEST_F(LineOutputFiles, ALongTankGivesOneLinePerLevelAtFewTerms) {
    const std::string csv = folder_.File("l.csv");
    for (const char* terms : {"1", "5"}) {
        ASSERT_EQ(
            RunMap({"--lines", csv, "--length", "300", "--height", "120", "--v1", "0", "--v2", "50",
                    "--v3", "100", "--v4", "-20", "--terms", terms, "--field-lines", "0"})
                .status,
            0);
        std::map<double, std::set<int>> linesPerLevel;
        for (const CsvVertex& v : ReadLinesCsv(ReadWholeFile(csv)))
            linesPerLevel[v.value].insert(v.line);
        EXPECT_EQ(linesPerLevel.size(), 9u) << terms;
        for (const auto& [level, lines] : linesPerLevel)
            EXPECT_EQ(lines.size(), 1u) << level << " V at " << terms << " terms";
    }
}

TEST_F(LineOutputFiles, LevelsAndFieldLinesAreThoseAsked) {
    const std::string csv = folder_.File("l.csv");
    ASSERT_EQ(RunMap({"--lines", csv, "--levels", "25,75,500", "--field-lines", "3"}).status, 0);
    std::map<std::string, std::set<int>> lines;
    std::set<double> levels;
    for (const CsvVertex& v : ReadLinesCsv(ReadWholeFile(csv))) {
        lines[v.kind].insert(v.line);
        if (v.kind == "equipotential") levels.insert(v.value);
    }
    EXPECT_EQ(levels, (std::set<double>{25, 75}));
    EXPECT_EQ(lines["field"].size(), 3u);

    ASSERT_EQ(RunMap({"--lines", csv, "--field-lines", "0", "--levels", "500"}).status, 0);
    EXPECT_EQ(ReadWholeFile(csv), "kind,value,line,x,y\n");
}

// With the map files asked for too, the lines are traced on the map files' sweep: the
// files come out as when each is asked for alone.
TEST_F(LineOutputFiles, TheMapFilesAndTheLinesFromOneRunAreThoseOfSeparateRuns) {
    const std::vector<std::string> tank = {"--length", "40", "--height", "30", "--v2", "60"};
    const auto run = [&](std::vector<std::string> outputs) {
        outputs.insert(outputs.begin(), tank.begin(), tank.end());
        const Outcome outcome = RunMap(outputs);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
    };
    run({"--csv", folder_.File("both.csv"), "--lines", folder_.File("both-lines.csv")});
    run({"--csv", folder_.File("map.csv")});
    run({"--lines", folder_.File("lines.csv")});
    EXPECT_EQ(ReadWholeFile(folder_.File("both.csv")), ReadWholeFile(folder_.File("map.csv")));
    const std::string lines = ReadWholeFile(folder_.File("lines.csv"));
    EXPECT_GT(lines.size(), std::string("kind,value,line,x,y\n").size());
    EXPECT_EQ(ReadWholeFile(folder_.File("both-lines.csv")), lines);
}

// Runs a command through the shell, its output to a file of the scratch folder.
int RunTool(const std::string& command) { return std::system((command + " 2>&1").c_str()); }

// The PNG's pixels that have exactly this colour.
std::size_t CountColour(const RgbPicture& picture, std::array<int, 3> colour) {
    std::size_t count = 0;
    for (std::uint32_t y = 0; y < picture.height; ++y)
        for (std::uint32_t x = 0; x < picture.width; ++x)
            if (picture.At(x, y) == colour) ++count;
    return count;
}

// Both files render, the PDF as one A4 page, and both show the map: large areas of the
// default tank's teal (90 to 100 V) and green (0 to 10 V).
TEST_F(LineOutputFiles, TheFiguresRenderAndShowTheMap) {
    const std::string svg = folder_.File("f.svg"), pdf = folder_.File("f.pdf");
    const std::string png = folder_.File("f.png");
    const Outcome run = RunMap({"--svg", svg, "--pdf", pdf, "--figure-png", png});
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string svgText = ReadWholeFile(svg);
    EXPECT_NE(svgText.find("<image"), std::string::npos);
    EXPECT_NE(svgText.find("px\" viewBox=\"0 0 "), std::string::npos) << "one unit a pixel";
    ASSERT_EQ(RunTool("rsvg-convert -f png -o '" + folder_.File("svg.png") + "' '" + svg + "'"), 0);
    const RgbPicture fromSvg = ReadPng(folder_.File("svg.png"));
    EXPECT_GT(CountColour(fromSvg, {0, 128, 128}), 1000u);
    EXPECT_GT(CountColour(fromSvg, {0, 128, 0}), 1000u);

    ASSERT_EQ(RunTool("pdfinfo '" + pdf + "' > '" + folder_.File("info") + "'"), 0);
    const std::string info = ReadWholeFile(folder_.File("info"));
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    // The square tank with its legend beside it is wider than high: a landscape page.
    EXPECT_NE(info.find("841.89 x 595.276 pts (A4)"), std::string::npos) << info;
    ASSERT_EQ(
        RunTool("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + folder_.File("pdf") + "'"), 0);
    const RgbPicture fromPdf = ReadPng(folder_.File("pdf.png"));
    EXPECT_GT(CountColour(fromPdf, {0, 128, 128}), 5000u);
    EXPECT_GT(CountColour(fromPdf, {0, 128, 0}), 5000u);

    // The same page at 300 dpi, saying so in its pHYs chunk.
    ASSERT_EQ(RunTool("identify -units PixelsPerInch -format '%x %y %w %h' '" + png + "' > '" +
                      folder_.File("dpi") + "'"),
              0);
    EXPECT_EQ(ReadWholeFile(folder_.File("dpi")), "300 300 3508 2481");
    const RgbPicture fromPng = ReadPng(png);
    EXPECT_GT(CountColour(fromPng, {0, 128, 128}), 5000u * 17);
}

// Where the SVG puts the tank's corner (0, 0): the band map's pixel (0, 0) is centred on
// it, so its image starts half a pixel up and left.
std::array<double, 2> TankOrigin(const std::string& svgText) {
    std::smatch match;
    const std::regex pattern(R"re(patternTransform="matrix\(1,0,0,1,([-0-9.]+),([-0-9.]+)\)")re");
    if (!std::regex_search(svgText, match, pattern)) {
        ADD_FAILURE() << "no band map in the SVG";
        return {0, 0};
    }
    return {std::stod(match[1]) + 0.5, std::stod(match[2]) + 0.5};
}

// A measured point shows as a white disc where it lies on the tank; the comparison still
// goes to stdout whole.
TEST_F(LineOutputFiles, MeasuredPointsAreMarkedOnTheFigure) {
    const std::string measured = folder_.File("m.csv");
    {
        std::ofstream file(measured);
        file << "x,y,volts\n26,25.4,3.5\n";
    }
    const std::string plain = folder_.File("plain.svg"), marked = folder_.File("marked.svg");
    ASSERT_EQ(RunMap({"--svg", plain}).status, 0);
    const Outcome run = RunMap(
        {"--svg", marked, "--pdf", folder_.File("m.pdf"), "--compare", measured, "--scale", "5"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, RunMap({"--compare", measured, "--scale", "5"}).out);

    // At (133, 124), off the marker's sign, the plain figure shows the green band and the
    // marked one the disc around the point (130, 127).
    for (const auto& [svg, colour] : {std::pair{plain, std::array<int, 3>{0, 128, 0}},
                                      std::pair{marked, std::array<int, 3>{255, 255, 255}}}) {
        const std::array<double, 2> origin = TankOrigin(ReadWholeFile(svg));
        ASSERT_EQ(RunTool("rsvg-convert -f png -o '" + svg + ".png' '" + svg + "'"), 0);
        const RgbPicture picture = ReadPng(svg + ".png");
        EXPECT_EQ(picture.At(static_cast<std::uint32_t>(origin[0] + 133),
                             static_cast<std::uint32_t>(origin[1] + 124)),
                  colour)
            << svg;
    }
    ASSERT_EQ(RunTool("pdfinfo '" + folder_.File("m.pdf") + "' > '" + folder_.File("info") + "'"),
              0);
    EXPECT_NE(ReadWholeFile(folder_.File("info")).find("Pages:           1\n"), std::string::npos);
}

// A tank whose series faults gives the map's message and exit 1, and no file appears.
TEST_F(LineOutputFiles, AFaultingTankLeavesNoFile) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--height", "0"}, "Floating point division by zero at (0, 0)"},
        {{"--length", "723", "--height", "10"}, "Floating point overflow at (0, 0)"},
        {{"--length", "10", "--height", "5", "--v1", "1.7e308"},
         "Floating point overflow at (1, 0)"},
        {{"--probe", "100000,10"}, "Floating point overflow at (100000, 10)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        for (const char* output : {"--lines", "--svg", "--pdf"})
            args.insert(args.end(), {output, folder_.File(output + 2)});
        const Outcome run = RunMap(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string("quavelin-map: ") + c.message + "\n");
        EXPECT_EQ(folder_.Entries(), std::vector<std::string>{});
    }
}

TEST_F(LineOutputFiles, AnEmptyTankHasNoFigureAndAnUnwritableOrHugeOneLeavesNothing) {
    const Outcome empty = RunMap(
        {"--length", "-1", "--lines", folder_.File("l.csv"), "--pdf", folder_.File("f.pdf")});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "quavelin-map: the map has no points and a figure cannot be empty: '" +
                             folder_.File("f.pdf") + "' not written\n");

    const Outcome unwritable =
        RunMap({"--lines", folder_.File("l.csv"), "--svg", folder_.File("missing/f.svg")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("cannot write '" + folder_.File("missing/f.svg") + "'"),
              std::string::npos)
        << unwritable.err;
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{});

    const Outcome huge = RunMap(
        {"--length", "2000000000", "--height", "2000000000", "--lines", folder_.File("l.csv")});
    EXPECT_EQ(huge.status, 1);
    EXPECT_EQ(huge.err,
              "quavelin-map: the lines of a map of 2000000001 x 2000000001 points need more "
              "memory than this machine has\n");
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{});

    ASSERT_EQ(RunMap({"--length", "-1", "--lines", folder_.File("l.csv")}).status, 0);
    EXPECT_EQ(ReadWholeFile(folder_.File("l.csv")), "kind,value,line,x,y\n");
}

}  // namespace
