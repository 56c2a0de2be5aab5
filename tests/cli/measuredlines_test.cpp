#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "clitestsupport.h"

namespace {

class MeasuredLines : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder_.File(name);
        std::ofstream(path) << text;
        return path;
    }

    ScratchFolder folder_;
};

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end - from));
    return lines;
}

TEST_F(MeasuredLines, MeterAndPositionAddOffsetUncertaintyAndAgreement) {
    // The corner (0, 0) is 0 V; (75, 75) is 50 V by symmetry, where the field points from
    // the 100 V top and left plates towards the bottom-right corner.
    const std::string file = Write("m.csv", "x,y,V\n75,75,50.01\n75,75,49\n");
    const Outcome run = RunMap({"--compare", file, "--meter", "0.8%+0.001", "--position", "0"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = LinesOf(run.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "x,y,measured,theory,difference,offset,uncertainty,agrees");
    // 0.008 * 50.01 + 0.001 = 0.40108 V, from the meter alone.
    EXPECT_TRUE(rows[1].ends_with(",0.40108,yes")) << rows[1];
    EXPECT_TRUE(rows[2].ends_with(",0.393,no")) << rows[2];
    EXPECT_NE(rows[1].find(",-0.0"), std::string::npos) << rows[1];  // a small step uphill
    EXPECT_TRUE(run.err.ends_with("\n1 of 2 points agrees within their uncertainty\n")) << run.err;

    // Without tolerances the table is as it was.
    EXPECT_EQ(LinesOf(RunMap({"--compare", file}).out)[0], "x,y,measured,theory,difference");
}

TEST_F(MeasuredLines, MeterTextsThatDoNotReadAreUsageErrors) {
    const std::string file = Write("m.csv", "75,75,50\n");
    for (const auto& [meter, message] :
         {std::pair{"0.8", "'0.8' is neither a percentage nor volts"},
          {"abc", "'abc' is not a number"},
          {"0.8%+-1", "'-1' is below 0"}}) {
        const Outcome run = RunMap({"--compare", file, "--meter", meter});
        EXPECT_EQ(run.status, 2) << meter;
        EXPECT_NE(run.err.find("--meter: " + std::string(message)), std::string::npos) << run.err;
    }
    EXPECT_EQ(RunMap({"--meter", "1%"}).status, 2);  // only with --compare
}

TEST_F(MeasuredLines, FieldAtPrintsTheTheorysField) {
    const Outcome run = RunMap({"--field-at", "75,75", "--field-at", "200,1"});
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> rows = LinesOf(run.out);
    ASSERT_EQ(rows.size(), 1u);
    // Along the diagonal, towards the bottom right: Ex = Ey > 0.
    ASSERT_TRUE(rows[0].starts_with("75,75: ")) << rows[0];
    const std::string values = rows[0].substr(7);
    const std::string ex = values.substr(0, values.find(' '));
    const std::string rest = values.substr(values.find(' ') + 1);
    EXPECT_EQ(rest.substr(0, rest.find(' ')), ex);
    EXPECT_GT(std::stod(ex), 0);
    EXPECT_NE(run.err.find("--field-at 200,1: no field"), std::string::npos) << run.err;
}

TEST_F(MeasuredLines, FieldCompareWritesATriangleARowOrFailsAlone) {
    std::string grid = "x,y,V\n";
    for (int x = 20; x <= 130; x += 10)
        for (int y = 20; y <= 130; y += 10)
            grid += std::to_string(x) + "," + std::to_string(y) + "," +
                    std::to_string(100 - (x + y) / 3.0) + "\n";
    const std::string table = folder_.File("field.csv");
    const Outcome run = RunMap({"--compare", Write("grid.csv", grid), "--field-compare", table});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = LinesOf(ReadWholeFile(table));
    EXPECT_EQ(rows[0], "x,y,measured_e,theory_e,measured_angle,theory_angle");
    EXPECT_EQ(rows.size(), 1u + 2 * 11 * 11);
    // A plane falling towards the bottom right at 45 degrees below +x on the page.
    const std::string angles = rows[1].substr(
        rows[1].find(",", rows[1].find(",", rows[1].find(",", rows[1].find(",") + 1) + 1) + 1) + 1);
    EXPECT_NEAR(std::stod(angles), 315, 1e-3) << rows[1];
    EXPECT_NE(run.err.find("field over 242 triangles, median |E| difference "), std::string::npos)
        << run.err;

    // Two points: the table prints, only the field comparison fails, and writes nothing.
    const std::string none = folder_.File("none.csv");
    const Outcome two =
        RunMap({"--compare", Write("two.csv", "1,1,5\n2,2,5\n"), "--field-compare", none});
    EXPECT_EQ(two.status, 1);
    EXPECT_EQ(LinesOf(two.out).size(), 3u);
    EXPECT_NE(two.err.find("--field-compare needs three distinct points or more"),
              std::string::npos);
    const Outcome line =
        RunMap({"--compare", Write("line.csv", "1,1,5\n2,2,5\n3,3,4\n"), "--field-compare", none});
    EXPECT_EQ(line.status, 1);
    EXPECT_NE(line.err.find("not all on one line"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(none), "");
}

TEST_F(MeasuredLines, LinesWriteTheStudentsLinesAfterTheTheorys) {
    // Three points at 60 V in no order along the theory's 60 V line, which runs from the
    // left plate round to the top one, and two readings of another value.
    const std::string file =
        Write("t.csv", "x,y,V\n50,50,60\n30,75,60\n20,20,80\n75,30,60\n40,40,70\n");
    const std::string lines = folder_.File("lines.csv");
    const Outcome traced =
        RunMap({"--compare", file, "--lines", lines, "--levels", "60", "--traced"});
    ASSERT_EQ(traced.status, 0) << traced.err;
    std::vector<std::string> measured;
    for (const std::string& row : LinesOf(ReadWholeFile(lines)))
        if (row.starts_with("measured,")) measured.push_back(row);
    EXPECT_EQ(measured, (std::vector<std::string>{"measured,60,1,30,75", "measured,60,1,50,50",
                                                  "measured,60,1,75,30"}));

    const Outcome scan = RunMap({"--compare", file, "--lines", lines, "--levels", "65", "--scan"});
    ASSERT_EQ(scan.status, 0) << scan.err;
    std::size_t scanRows = 0;
    for (const std::string& row : LinesOf(ReadWholeFile(lines)))
        if (row.starts_with("measured,65,1,")) ++scanRows;
    EXPECT_GE(scanRows, 2u);

    EXPECT_EQ(RunMap({"--traced", "--lines", lines}).status, 2);  // only with --compare
    EXPECT_EQ(RunMap({"--compare", file, "--traced", "--scan"}).status, 2);
}

}  // namespace
