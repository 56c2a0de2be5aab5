#include "field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "bandcaptions.h"
#include "comparison.h"
#include "equipotentials.h"
#include "figure.h"
#include "figurewords.h"
#include "probeanswer.h"
#include "seriesfield.h"

namespace {

// A field of its own kind: V = x on a 10 x 4 tank, no potential left of x = 2 (an insulator
// for y < 2, nothing fixed below it), a division by zero at x = 9.
class RampField : public Field {
public:
    std::int32_t Length() const override { return 10; }
    std::int32_t Height() const override { return 4; }
    Extended Potential(Extended x, Extended y) const override {
        if (x < 2)
            throw ENoPotential(y < 2 ? NoPotential::InsideInsulator : NoPotential::Undefined);
        if (x == 9) RaiseFloatFault(FloatFault::ZeroDivide);
        return x;
    }
    FieldGradient Gradient(Extended, Extended) const override { return {1, 0}; }
    void Sweep(PotentialSink& sink, const SweepThreads& = {},
               ColumnRange columns = {}) const override {
        const ColumnRange within = columns.Within(PointGrid());
        for (auto x = static_cast<std::int32_t>(within.first); x < within.end; ++x)
            for (std::int32_t y = 0; y <= Height(); ++y) sink.Visit(x, y, x);
    }
    VoltageRange Voltages() const override { return {0, 10}; }
    FieldCaption Caption() const override { return SeriesCaption{10, 4, 0}; }
    std::vector<WallPlate> Plates() const override { return {{TankSide::Left, 4, 0}}; }
    std::vector<LinePoint> FieldLineSeeds(int) const override { return {}; }
};

TEST(Field, KeepsEveryPieceAndHasOnlyTheMediumUnlessItKnowsBetter) {
    const RampField field;
    const std::vector<std::vector<LinePoint>> pieces{{{1, 0}, {1, 1}}, {{3, 3}, {3, 4}, {3, 3}}};
    const auto kept = field.RealPieces(5, pieces);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].size(), 3u);
    EXPECT_EQ(field.MatterAt(5, 2).matter, Matter::Medium);
    const Grid grid = field.PointGrid();
    EXPECT_EQ(grid.columns, 11);
    EXPECT_EQ(grid.rows, 5);
    EXPECT_TRUE(field.Holds(10, 4));
    EXPECT_FALSE(field.Holds(10.5L, 0));
}

// A map swept in shares, whatever the field, is the whole map; a fault in a share is named
// at its point of the whole grid.
TEST(Field, SharesOfASweepMakeTheWholeMap) {
    struct Points : PotentialSink {
        std::vector<std::tuple<std::int32_t, std::int32_t, double>> visited;
        void Visit(std::int32_t x, std::int32_t y, double potential) override {
            visited.emplace_back(x, y, potential);
        }
    };
    const RampField ramp;
    const SeriesField series(TTankInput{40, 7, 100, 0, 0, 100, 100});
    for (const Field* field :
         {static_cast<const Field*>(&ramp), static_cast<const Field*>(&series)}) {
        Points whole, shared;
        field->Sweep(whole);
        for (int share = 0; share < 3; ++share)
            field->Sweep(shared, {}, field->SweepShare(share, 3));
        EXPECT_EQ(shared.visited, whole.visited);
    }
    // A tank whose series overflows past its first columns.
    const SeriesField faulting(TTankInput{10, 10, 1.5e308, 0, 0, 0, 100});
    const auto faultIn = [&faulting](ColumnRange columns) {
        Points points;
        CountingSink counted(points);
        GridPoint faulted{-1, -1};
        SweepNamingFaults(
            faulting, counted, [&](const EMathError&, GridPoint point) { faulted = point; }, {},
            columns);
        return faulted;
    };
    const GridPoint whole = faultIn({});
    ASSERT_GT(whole.x, 0);
    const GridPoint shared = faultIn({whole.x - 1, whole.x + 2});
    EXPECT_EQ(shared.x, whole.x);
    EXPECT_EQ(shared.y, whole.y);
}

TEST(Field, TracesTheEquipotentialsOfAnyField) {
    const RampField field;
    PotentialGrid grid(field);
    field.Sweep(grid, {});
    const std::vector<TankLine> lines = TraceEquipotentials(field, grid, {4.5});
    ASSERT_EQ(lines.size(), 1u);
    for (const LinePoint& point : lines[0].points) EXPECT_DOUBLE_EQ(point.x, 4.5);
    EXPECT_EQ(DefaultLevels(field, 10), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// The series' potential has no extremum inside the tank, so its own rule drops a closed
// piece, which a field without that rule keeps.
TEST(SeriesField, LeavesOutThePiecesOfItsTruncation) {
    const SeriesField series({40, 40, 0, 0, 100, 0, 100});
    const std::vector<std::vector<LinePoint>> loop{{{5, 5}, {6, 5}, {6, 6}, {5, 5}}};
    EXPECT_TRUE(series.RealPieces(50, loop).empty());
    EXPECT_EQ(RampField().RealPieces(50, loop).size(), 1u);
}

TEST(ProbeAnswer, GivesTheValueTextOrTheFaultWithThePointAsWritten) {
    const RampField field;
    struct Case {
        ProbedPoint point;
        std::variant<std::string, PointFault> answer;
        std::string english;
    };
    const Case cases[] = {
        {GridProbedPoint(5, 1), "5", ""},
        {{5.5L, 1, "5,5", "1"}, "5,5", ""},
        {GridProbedPoint(9, 0), PointFault::DivisionByZero,
         "Floating point division by zero at (9, 0)"},
        {{1, 1, "1.0", "1"},
         PointFault::InsideInsulator,
         "No potential inside an insulator at (1.0, 1)"},
        {GridProbedPoint(0, 3), PointFault::Undefined, "No potential is defined at (0, 3)"},
    };
    for (const Case& c : cases) {
        const ProbeAnswer answer = AnswerProbe(field, c.point, ',');
        if (const auto* text = std::get_if<std::string>(&c.answer)) {
            EXPECT_EQ(std::get<std::string>(answer), *text);
            continue;
        }
        const ProbeFault& fault = std::get<ProbeFault>(answer);
        EXPECT_EQ(fault.kind, std::get<PointFault>(c.answer));
        EXPECT_EQ(fault.x, c.point.xText);
        EXPECT_EQ(fault.y, c.point.yText);
        EXPECT_EQ(EnglishProbeFault(fault), c.english);
    }
}

TEST(ProbeAnswer, GivesThePotentialAsADoubleOrTheFault) {
    const RampField field;
    EXPECT_EQ(std::get<double>(AnswerPotential(field, {5.5L, 1, "5.5", "1"})), 5.5);
    const PotentialAnswer fault = AnswerPotential(field, GridProbedPoint(9, 4));
    EXPECT_EQ(std::get<ProbeFault>(fault).kind, PointFault::DivisionByZero);
    EXPECT_EQ(std::get<ProbeFault>(fault).y, "4");
}

TEST(RowComparer, NamesAPointWithoutAPotential) {
    const RampField field;
    const TableComparison table = CompareTableRows("1,3,0\n5,1,5\n", "m.csv", field, 1);
    ASSERT_EQ(table.rows.size(), 2u);
    const RowError& error = std::get<RowError>(table.rows[0]);
    EXPECT_EQ(error.fault, RowFault::NoPotential);
    EXPECT_EQ(error.error.Message(), "m.csv:1: No potential is defined at (1, 3)");
    EXPECT_EQ(std::get<ComparedPoint>(table.rows[1]).difference, 0);
}

TEST(FilledPattern, FillsEachNamedFieldAndLeavesTheRest) {
    EXPECT_EQ(FilledPattern("{a} to {b} V", {{"a", "1"}, {"b", "2,5"}}), "1 to 2,5 V");
    EXPECT_EQ(FilledPattern("{a}{a} {c} {", {{"a", "x"}}), "xx {c} {");
    EXPECT_EQ(FilledPattern("", {{"a", "x"}}), "");
}

TEST(FigureWords, WriteTheBandsWithTheFacesDecimalSeparator) {
    FigureWords words = EnglishFigureWords();
    words.decimal = ',';
    words.bandRange = "{from} a {to} V";
    words.outside = "fora";
    const std::vector<std::string> texts = BandLegendTexts(12.5, words);
    ASSERT_EQ(texts.size(), kBandNames.size());
    EXPECT_EQ(texts[0], "0 a 1,25 V");
    EXPECT_EQ(texts[9], "11,25 a 12,5 V");
    EXPECT_EQ(texts[10], "fora");
    EXPECT_EQ(BandLegendTitle(12.5, words), "Bands, N = 1,25 V");
    EXPECT_EQ(BandLegendTexts(100, EnglishFigureWords())[9], "90 to 100 V");
}

// The words a face passes are the words the figure shows, laid out by their widths.
TEST(FigureWords, AreTheTextsOfTheFigure) {
    const SeriesField series({60, 40, 10, 0, 0, 10, 10});
    PotentialGrid grid(series);
    series.Sweep(grid);
    const std::vector<TankLine> lines;
    FigureWords words = EnglishFigureWords();
    words.plate = "Placa {number}: {volts} V";
    words.seriesCaption = "Cuba de {length} por {height} px ({harmonics} termos)";
    words.decimal = ',';
    const FigureContent content{series, grid, lines, 10, words, {}, 1};
    std::vector<std::string> plates, captions;
    double english = 0, portuguese = 0;
    for (const FigureItem& item : DescribeFigure(content, FigurePage::Screen).items)
        if (const auto* text = std::get_if<FigureText>(&item.shape)) {
            if (item.part == FigurePart::PlateLabel) plates.push_back(text->text);
            if (item.part == FigurePart::Caption) captions.push_back(text->text);
            if (text->text == "Placa 4: 10 V") portuguese = text->width;
        }
    const FigureContent englishContent{series, grid, lines, 10, EnglishFigureWords(), {}, 1};
    for (const FigureItem& item : DescribeFigure(englishContent, FigurePage::Screen).items)
        if (const auto* text = std::get_if<FigureText>(&item.shape))
            if (text->text == "V4 = 10 V") english = text->width;
    EXPECT_EQ(plates, (std::vector<std::string>{"Placa 1: 10 V", "Placa 2: 0 V", "Placa 3: 0 V",
                                                "Placa 4: 10 V"}));
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions[0], "Cuba de 60 por 40 px (50 termos)");
    EXPECT_GT(portuguese, english);
}

}  // namespace
