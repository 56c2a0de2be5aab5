#include "shownvalues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "comparison.h"
#include "electrodefield.h"
#include "equipotentials.h"
#include "figure.h"
#include "figurelines.h"
#include "figurewords.h"
#include "layoutpresets.h"
#include "potentialgrid.h"
#include "seriesfield.h"
#include "tankinput.h"

namespace {

ElectrodeField PresetField(const char* name) {
    return ElectrodeField(SolveLayout(*PresetLayout(name)), name);
}

// Two discs and the walls at `volts` each: a tray whose field is zero everywhere.
ElectrodeLayout LevelTray(double first, double second) {
    ElectrodeLayout layout;
    layout.length = 120;
    layout.height = 80;
    layout.electrodes.push_back({ElectrodeKind::Disc, DiscShape{{30, 40}, 6}, first});
    layout.electrodes.push_back({ElectrodeKind::Disc, DiscShape{{90, 40}, 6}, second});
    return layout;
}

struct SweptValues : PotentialSink {
    std::vector<double> values;
    void Visit(std::int32_t, std::int32_t, double v) override { values.push_back(v); }
};

// A 0 to 10 V tray is shown in millivolts, a 0 to 100 V one in steps of 10 mV; the plates'
// series keeps the window's 15 digits; round-off about a conductor's voltage is that
// voltage, with no negative zero.
TEST(ShownValues, DigitsFollowTheSpanAndRoundOffSettles) {
    const ElectrodeField tray = PresetField("opposite-dipole");
    const ShownValues shown(tray);
    EXPECT_EQ(shown.Step(), 1e-3);
    struct Case {
        double value;
        char decimal;
        const char* text;
    };
    for (const Case& c :
         {Case{-9.127e-16, ',', "0,000"}, Case{7.57897996119176, ',', "7,579"},
          Case{7.57897996119141, '.', "7.579"}, Case{10 - 3e-15, '.', "10.000"},
          Case{-0.0004, '.', "0.000"}, Case{-0.0006, '.', "-0.001"}, Case{4.2, '.', "4.200"}})
        EXPECT_EQ(shown.Text(c.value, c.decimal), c.text) << c.value;
    EXPECT_EQ(shown.DifferenceText(-0.0123456, ','), "-0,012");
    EXPECT_EQ(shown.Settled(-9.127e-16), 0);
    EXPECT_FALSE(std::signbit(shown.Settled(-9.127e-16)));
    EXPECT_EQ(shown.Settled(10 + 1e-14), 10);
    EXPECT_EQ(shown.Settled(1e-3), 1e-3);  // a value, not round-off
    EXPECT_TRUE(std::isnan(shown.Settled(std::numeric_limits<double>::quiet_NaN())));

    ElectrodeLayout hundred = *PresetLayout("opposite-dipole");
    hundred.electrodes[0].volts = 100;
    const ShownValues tenMillivolts(ElectrodeField(SolveLayout(hundred), "hundred"));
    EXPECT_EQ(tenMillivolts.Step(), 1e-2);
    EXPECT_EQ(tenMillivolts.Text(57.897996, '.'), "57.90");

    const SeriesField plates(kDefaultTank, 50);
    const ShownValues series(plates);
    EXPECT_EQ(series.Step(), 0);
    EXPECT_EQ(series.Text(99.0276159455423, ','), "99,0276159455423");
    EXPECT_EQ(series.Settled(-1e-16), -1e-16);
}

// A floating conductor's solved voltage is one that round-off settles onto; every swept
// value is a conductor's voltage or lies beyond round-off of each, within the supply's
// range, so that a region at 0 V maps as one band.
TEST(ShownValues, SweepHoldsNoRoundOffAboutAConductor) {
    for (const char* name : {"coaxial", "like-dipole", "floating-disc"}) {
        const ElectrodeField field = PresetField(name);
        const ShownValues shown(field);
        std::vector<double> volts;
        for (std::size_t i = 0; i < field.Electrodes()->electrodes.size(); ++i)
            volts.push_back(field.ElectrodeVolts(i));
        SweptValues swept;
        field.Sweep(swept);
        const VoltageRange range = field.Voltages();
        int settled = 0;
        for (const double v : swept.values) {
            if (std::isnan(v)) continue;
            EXPECT_GE(v, range.lowest) << name;
            EXPECT_LE(v, range.highest) << name;
            for (const double conductor : volts) {
                const double off = std::fabs(v - conductor);
                EXPECT_TRUE(off == 0 || off > shown.RoundOff()) << name << ": " << v;
                settled += off == 0;
            }
        }
        EXPECT_GT(settled, 0) << name;
    }
}

// A tray whose conductors are all at one voltage has no field, and starts no field line
// from its round-off; one with a span does.
TEST(ShownValues, LevelTrayStartsNoFieldLine) {
    for (const double volts : {0.0, 10.0}) {
        const ElectrodeField level(SolveLayout(LevelTray(volts, volts)), "level");
        EXPECT_TRUE(level.FieldLineSeeds(12).empty()) << volts;
    }
    const ElectrodeField sloped(SolveLayout(LevelTray(0, 10)), "sloped");
    EXPECT_EQ(sloped.FieldLineSeeds(12).size(), 12u);
}

struct Box {
    double left, top, right, bottom;
    bool Overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// The equipotentials' and the electrodes' labels keep clear of the measured points'
// markers, of each other and of the electrodes: measured points on a grid over the dipole,
// and one right where the 10 V disc's label stood.
TEST(ShownValues, LabelsKeepClearOfMarkersAndElectrodes) {
    const ElectrodeField field = PresetField("opposite-dipole");
    PotentialGrid grid(field);
    field.Sweep(grid);
    const std::vector<TankLine> lines = TraceFigureLines(field, grid, DefaultLevels(field, 10), 12);
    std::vector<FigureMeasurement> measured{{100, 84, 0.5}};
    for (double x = 25; x < 300; x += 50)
        for (double y = 25; y < 200; y += 50) measured.push_back({x, y, 0.1});
    const FigureDescription figure =
        DescribeFigure(FigureContent{field, grid, lines, 10, EnglishFigureWords(), measured, 1},
                       FigurePage::Paper);
    std::vector<Box> labels, markers;
    for (const FigureItem& item : figure.items) {
        const auto* path = std::get_if<FigurePath>(&item.shape);
        const auto* circle = std::get_if<FigureCircle>(&item.shape);
        if (path && path->closed &&
            (item.part == FigurePart::Label || item.part == FigurePart::ElectrodeLabel)) {
            Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
            for (const FigurePoint p : path->points)
                box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                       std::max(box.bottom, p.y)};
            labels.push_back(box);
        }
        if (circle && item.part == FigurePart::Measurement)
            markers.push_back({circle->centre.x - circle->radius, circle->centre.y - circle->radius,
                               circle->centre.x + circle->radius,
                               circle->centre.y + circle->radius});
        if (circle && item.part == FigurePart::Electrode)
            markers.push_back(
                {circle->centre.x - circle->radius * 0.7, circle->centre.y - circle->radius * 0.7,
                 circle->centre.x + circle->radius * 0.7, circle->centre.y + circle->radius * 0.7});
    }
    ASSERT_GE(labels.size(), 4u);  // two electrodes' and some levels'
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (const Box& marker : markers) EXPECT_FALSE(labels[i].Overlaps(marker)) << i;
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(labels[i].Overlaps(labels[j])) << i << j;
    }
}

TEST(ShownValues, TheComparisonsSummaryShowsTheTablesDigits) {
    // On a layout, the mean, RMS and largest difference in the table's 0.001 V steps; on the
    // plate tank, every digit, as before.
    const ElectrodeField tray = PresetField("opposite-dipole");
    const std::string rows = "x\ty\tV\n150\t100\t5.1234567\n120\t100\t7.01\n130\t90\t6\n";
    const TableComparison onTray = CompareTableRows(rows, "m", tray, 1);
    const ShownValues shown(tray);
    const DifferenceSummaryTexts texts = SummaryTexts(onTray, shown, ',');
    for (const std::string& text : {texts.mean, texts.rms, texts.largest}) {
        ASSERT_NE(text.find(','), std::string::npos) << text;
        EXPECT_EQ(text.size() - text.find(',') - 1, 3u) << text;
    }
    EXPECT_EQ(texts.rms, shown.DifferenceText(static_cast<double>(onTray.summary.rms), ','));
    const SeriesField plates(kDefaultTank, 50);
    const TableComparison onPlates = CompareTableRows(rows, "m", plates, 1);
    EXPECT_EQ(SummaryTexts(onPlates, ShownValues(plates), ',').mean,
              SummaryTexts(onPlates, ',').mean);
}

}  // namespace
