/*
 * Checks that a layout given as file, text or preset becomes a solved field or a problem that can
 * be put into words. Tray builds the JSON, Solved unwraps the answer's variant for tests that
 * expect success, and the parameterised suite takes the other alternative and checks its kind and
 * message. The later tests pass an earlier result, or its node potentials, back in to show when a
 * solve is reused and that the handed-on numbers give the same field.
 */
#include "solvedlayout.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

// A 100 x 60 tray, insulating but for its left plate at 2 V, with these electrodes.
std::string Tray(const std::string& electrodes, const std::string& unit = "") {
    // The unit text lands between two members of the JSON object, so a caller who gives one must
    // end it with its own comma; the empty default leaves the object valid.
    return R"({"tank": [100, 60], "walls": {"top": "insulating", "right": "insulating",
               "bottom": "insulating", "left": 2},)" +
           unit + R"("electrodes": )" + electrodes + "}";
}

const std::string kDisc =
    Tray(R"([{"shape": "disc", "centre": [70, 30], "radius": 5, "volts": 8}])");

// On a problem this records a failure without stopping the test and returns an empty SolvedLayout,
// so a caller that goes on to dereference the field relies on the solve having succeeded.
SolvedLayout Solved(const LayoutSource& source, SolveAccuracy accuracy = SolveAccuracy::Full,
                    const SolvedLayout* last = nullptr) {
    LayoutAnswer answer = SolveLayoutFrom(source, accuracy, last);
    if (const auto* problem = std::get_if<LayoutProblem>(&answer)) {
        ADD_FAILURE() << LayoutProblemMessage(*problem, source.name);
        return {};
    }
    return std::get<SolvedLayout>(answer);
}

TEST(SolveLayoutFrom, NamesTheSourceAndShowsTheFieldByItsFixedVoltages) {
    const SolvedLayout file = Solved({LayoutSource::Kind::File, "trays/disc.json", kDisc});
    ASSERT_TRUE(file.field);
    // The field takes only the file name of the path, whereas problem messages keep the path
    // whole, as in "a/l.json:2:18" below.
    EXPECT_EQ(file.field->Name(), "disc.json");
    // The larger of the two fixed voltages, the disc's 8 V and the left plate's 2 V; a band is a
    // tenth of it, 8 / 10 = 0.8 V.
    EXPECT_EQ(file.vmax, 8);
    EXPECT_EQ(file.bandWidth, 0.8);
    EXPECT_EQ(file.unit.name, "px");
    EXPECT_EQ(file.unit.pixels, 1);
    EXPECT_EQ(file.written, WriteLayout(file.Layout()));

    const std::string inCm =
        Tray(R"([{"shape": "disc", "centre": [70, 30], "radius": 5, "volts": -3}])",
             R"("unit": {"name": "cm", "pixels": 10},)");
    const SolvedLayout text = Solved({LayoutSource::Kind::Text, "<text>", inCm});
    EXPECT_EQ(text.field->Name(), "<text>");
    // The highest voltage counts, not the largest magnitude: the disc at -3 V does not make it 3.
    EXPECT_EQ(text.vmax, 2);  // the left plate's
    EXPECT_EQ(text.unit.name, "cm");
    EXPECT_EQ(text.unit.pixels, 10);

    EXPECT_EQ(Solved({LayoutSource::Kind::Preset, "coaxial", {}}).field->Name(), "coaxial");
}

struct ProblemCase {
    const char* name;
    LayoutSource source;
    LayoutProblemKind kind;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProblemCase; a failing case then prints its name instead of its raw bytes.
void PrintTo(const ProblemCase& problem, std::ostream* os) { *os << problem.name; }

class LayoutProblems : public testing::TestWithParam<ProblemCase> {};

TEST_P(LayoutProblems, AreKindsThatTheMessageWords) {
    const ProblemCase& expected = GetParam();
    const LayoutAnswer answer = SolveLayoutFrom(expected.source);
    const auto* problem = std::get_if<LayoutProblem>(&answer);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->kind, expected.kind);
    EXPECT_EQ(LayoutProblemMessage(*problem, expected.source.name), expected.message);
}

// The syntax error sits at the second comma: two blanks, then "tank" from column 3, the closing
// bracket at 16 and the commas at 17 and 18. The short circuit comes from a bar that starts at x =
// 0, on the left wall, with 0 V against the wall's 2 V. In the last case four insulating walls and
// no electrode leave the potential without a reference.
INSTANTIATE_TEST_SUITE_P(
    EachKind, LayoutProblems,
    testing::Values(
        ProblemCase{"Syntax",
                    {LayoutSource::Kind::File, "a/l.json", "{\n  \"tank\": [1, 2],,"},
                    LayoutProblemKind::Reading,
                    "a/l.json:2:18: JSON syntax error"},
        ProblemCase{"UnknownPreset",
                    {LayoutSource::Kind::Preset, "tripole", {}},
                    LayoutProblemKind::UnknownPreset,
                    "no preset is named 'tripole'"},
        ProblemCase{"ShortCircuit",
                    {LayoutSource::Kind::Text, "<text>",
                     Tray(R"([{"shape": "bar", "from": [0, 30], "to": [40, 30], "width": 2,
                               "volts": 0}])")},
                    LayoutProblemKind::ShortCircuit,
                    "<text>: a short circuit: electrode 1 (bar) at 0 V and the left wall at 2 V "
                    "are one conductor"},
        ProblemCase{"NothingFixesPotential",
                    {LayoutSource::Kind::Text, "<text>",
                     R"({"tank": [10, 10], "walls": {"top": "insulating", "right": "insulating",
                         "bottom": "insulating", "left": "insulating"}})"},
                    LayoutProblemKind::NothingFixesPotential,
                    "<text>: no wall or electrode fixes the potential"}));

TEST(SolveLayoutFrom, NamesAShortCircuitsPartsAsValues) {
    // Disc and ring share a centre, and the disc's radius of 5 reaches past the ring's inner
    // radius of 3, so they touch at 1 V and 4 V.
    const LayoutAnswer answer =
        SolveLayoutFrom({LayoutSource::Kind::Text, "t",
                         Tray(R"([{"shape": "disc", "centre": [50, 30], "radius": 5, "volts": 1},
                  {"shape": "ring", "centre": [50, 30], "inner": 3, "outer": 9, "volts": 4}])")});
    const auto& problem = std::get<LayoutProblem>(answer);
    ASSERT_EQ(problem.parts.size(), 2u);
    // Electrodes are numbered from 1, in the order of the layout.
    EXPECT_EQ(problem.parts[0].electrode, 1u);
    EXPECT_EQ(problem.parts[0].shape, "disc");
    EXPECT_EQ(problem.parts[0].volts, 1);
    EXPECT_EQ(problem.parts[1].electrode, 2u);
    EXPECT_EQ(problem.parts[1].shape, "ring");
    EXPECT_FALSE(problem.parts[1].wall);
    EXPECT_EQ(NameOfPart(WallSide::Left, std::get<ElectrodeLayout>(ReadLayout(kDisc))).volts, 2);
}

// The last layout solved serves again only when it is the same layout, solved as closely.
TEST(SolveLayoutFrom, TheLastSolveServesTheSameLayoutSolvedAsClosely) {
    const LayoutSource source{LayoutSource::Kind::Text, "t", kDisc};
    const SolvedLayout preview = Solved(source, SolveAccuracy::Preview);
    EXPECT_EQ(preview.Accuracy(), SolveAccuracy::Preview);
    // An equal field means that the earlier solve was handed back, not merely that the potentials
    // match.
    EXPECT_EQ(Solved(source, SolveAccuracy::Preview, &preview).field, preview.field);

    const SolvedLayout full = Solved(source, SolveAccuracy::Full, &preview);
    EXPECT_NE(full.field, preview.field);
    EXPECT_EQ(full.Accuracy(), SolveAccuracy::Full);
    // A full solve that was offered a preview must end at exactly the potentials of one started
    // without it.
    EXPECT_EQ(full.field->Solution().NodePotentials(),
              Solved(source).field->Solution().NodePotentials());
    // Accuracy is only a minimum: a full solution also answers a request for a preview.
    EXPECT_EQ(Solved(source, SolveAccuracy::Preview, &full).field, full.field);

    const SolvedLayout renamed =
        Solved({LayoutSource::Kind::Text, "u", kDisc}, SolveAccuracy::Full, &full);
    // The new name has to show although the layout text, and so the potentials, are unchanged.
    EXPECT_EQ(renamed.field->Name(), "u");
    EXPECT_EQ(renamed.field->Solution().NodePotentials(), full.field->Solution().NodePotentials());

    const std::string moved =
        Tray(R"([{"shape": "disc", "centre": [60, 30], "radius": 5, "volts": 8}])");
    EXPECT_NE(Solved({LayoutSource::Kind::Text, "t", moved}, SolveAccuracy::Full, &full).written,
              full.written);
}

// Another worker's solution, handed on, is the same field.
TEST(SolvedLayoutOfNodes, IsTheSolvedField) {
    const LayoutSource source{LayoutSource::Kind::Text, "t", kDisc};
    const SolvedLayout solved = Solved(source);
    const LayoutAnswer handed =
        SolvedLayoutOfNodes(source, solved.field->Solution().NodePotentials(),
                            solved.field->Solution().ConductorVolts(), SolveAccuracy::Full);
    const auto& field = *std::get<SolvedLayout>(handed).field;
    EXPECT_EQ(field.Solution().NodePotentials(), solved.field->Solution().NodePotentials());
    EXPECT_EQ(static_cast<double>(field.Potential(33.5, 20.25)),
              static_cast<double>(solved.field->Potential(33.5, 20.25)));
    // Two potentials cannot fill this tray's nodes; the mismatch is thrown as an exception, not
    // returned as a LayoutProblem.
    EXPECT_THROW(SolvedLayoutOfNodes(source, {1, 2}, {}, SolveAccuracy::Full),
                 std::invalid_argument);
}

}  // namespace
