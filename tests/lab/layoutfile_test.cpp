#include "layoutfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "discreteproblem.h"
#include "layoutchecks.h"
#include "solvedlayout.h"

namespace {

const std::string kSample = R"({
  "tank": [300, 200],
  "walls": {"top": "insulating", "right": 0, "bottom": "insulating", "left": 10},
  "electrodes": [
    {"shape": "bar", "from": [40, 30], "to": [40, 170], "width": 4, "volts": 10},
    {"shape": "disc", "centre": [150, 100], "radius": 8, "volts": 10},
    {"shape": "ring", "centre": [150, 100], "inner": 60, "outer": 64, "volts": 0},
    {"shape": "point", "centre": [250, 100], "volts": 5},
    {"shape": "disc", "centre": [200, 170], "radius": 10, "volts": "floating"}
  ],
  "insulators": [
    {"shape": "disc", "centre": [60, 170], "radius": 12},
    {"shape": "rectangle", "from": [10, 10], "to": [30, 20]}
  ]
}
)";

ElectrodeLayout Read(const std::string& text) {
    const LayoutReading reading = ReadLayout(text);
    if (const auto* error = std::get_if<LayoutFileError>(&reading)) {
        ADD_FAILURE() << LayoutErrorMessage(*error, "l.json");
        return {};
    }
    return std::get<ElectrodeLayout>(reading);
}

// A layout of a 100 x 100 tray with the given electrodes' JSON.
std::string Tray(const std::string& electrodes, const std::string& insulators = "[]") {
    return R"({"tank": [100, 100], "walls": {"top": 0, "right": 0, "bottom": 0, "left": 1},
"electrodes": )" +
           electrodes + ", \"insulators\": " + insulators + "}";
}

TEST(ReadLayout, ReadsEveryShapeWallAndVoltage) {
    ElectrodeLayout expected;
    expected.length = 300;
    expected.height = 200;
    expected.right = 0;
    expected.left = 10;
    expected.electrodes = {
        {ElectrodeKind::Bar, BarShape{{40, 30}, {40, 170}, 4}, 10},
        {ElectrodeKind::Disc, DiscShape{{150, 100}, 8}, 10},
        {ElectrodeKind::Ring, RingShape{{150, 100}, 60, 64}, 0},
        {ElectrodeKind::Point, DiscShape{{250, 100}, kPointElectrodeRadius}, 5},
        {ElectrodeKind::Disc, DiscShape{{200, 170}, 10}, std::nullopt},
    };
    expected.insulators = {{DiscShape{{60, 170}, 12}}, {RectangleShape{{10, 10}, {30, 20}}}};
    ExpectSameLayout(Read(kSample), expected);
}

TEST(WriteLayout, WritesTheSchemasOrderOneElementALine) {
    EXPECT_EQ(WriteLayout(Read(kSample)), kSample);
    EXPECT_EQ(WriteLayout(Read(R"({"walls": {"left": 1, "bottom": 2, "right": 3, "top": 4},
                                   "tank": [5, 6]})")),
              "{\n  \"tank\": [5, 6],\n"
              "  \"walls\": {\"top\": 4, \"right\": 3, \"bottom\": 2, \"left\": 1},\n"
              "  \"electrodes\": [],\n  \"insulators\": []\n}\n");
}

TEST(WriteLayout, ReadsBackTheSameNumbersToTheLastBit) {
    ElectrodeLayout layout;
    layout.length = 999;
    layout.height = 1;
    layout.top = 0.1;
    layout.right = -1e6;
    layout.bottom = 1.0 / 3;
    layout.left = 5e-324;
    layout.electrodes = {
        {ElectrodeKind::Bar, BarShape{{-12.75, 1e-7}, {1e15, 2.0 / 3}, 1}, 1e6},
        {ElectrodeKind::Point, DiscShape{{0.5, 0.5}, 2.5}, -0.0},
        {ElectrodeKind::Point, DiscShape{{998.9999999999999, 0}, 1}, std::nullopt},
        {ElectrodeKind::Ring, RingShape{{500, 0.5}, 1, 1.0000000000000002}, 123456.789},
    };
    layout.insulators = {{RectangleShape{{1e300, -0.0}, {-1e300, 7}}},
                         {DiscShape{{3, 4}, 1.5}},
                         {RingShape{{7.25, 1e-3}, 1, 1.0000000000000002}}};
    layout.unit = TrayUnit{"\"µm\"\n", 1.0 / 3};
    const std::string text = WriteLayout(layout);
    const ElectrodeLayout read = Read(text);
    ExpectSameLayout(read, layout);
    EXPECT_EQ(WriteLayout(read), text);
}

TEST(ReadLayout, TakesTheTraysUnitAfterItsWalls) {
    const ElectrodeLayout layout = Read(R"({"tank": [5, 6], "unit": {"pixels": 2.5, "name": "cm"},
                                            "walls": {"top": 0, "right": 0, "bottom": 0, "left": 1}})");
    ASSERT_TRUE(layout.unit);
    EXPECT_EQ(layout.unit->name, "cm");
    EXPECT_EQ(layout.unit->pixels, 2.5);
    EXPECT_EQ(WriteLayout(layout),
              "{\n  \"tank\": [5, 6],\n"
              "  \"walls\": {\"top\": 0, \"right\": 0, \"bottom\": 0, \"left\": 1},\n"
              "  \"unit\": {\"name\": \"cm\", \"pixels\": 2.5},\n"
              "  \"electrodes\": [],\n  \"insulators\": []\n}\n");
    EXPECT_FALSE(
        Read(R"({"tank": [5, 6], "walls": {"top": 0, "right": 0, "bottom": 0, "left": 1}})").unit);
}

struct BadLayout {
    const char* name;
    std::string text;
    LayoutFileFault fault;
    std::string message;
};

void PrintTo(const BadLayout& layout, std::ostream* os) { *os << layout.name; }

class BadLayouts : public testing::TestWithParam<BadLayout> {};

TEST_P(BadLayouts, NameTheirPlaceAndWhatIsWrong) {
    const LayoutReading reading = ReadLayout(GetParam().text);
    const auto* error = std::get_if<LayoutFileError>(&reading);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->fault, GetParam().fault);
    EXPECT_EQ(LayoutErrorMessage(*error, "l.json"), GetParam().message);
}

const std::string kWalls = R"("walls": {"top": 0, "right": 0, "bottom": 0, "left": 1})";

// A layout of a 1 x 1 tank whose "unit" is the given JSON.
std::string WithUnit(const std::string& unit) {
    return R"({"tank": [1, 1], "unit": )" + unit + ", " + kWalls + "}";
}

std::string ManyPoints(int count) {
    std::string points;
    for (int i = 0; i < count; ++i)
        points +=
            std::string(i == 0 ? "" : ",") + R"({"shape": "point", "centre": [1, 1], "volts": 1})";
    return "[" + points + "]";
}

std::string Padded(const std::string& text, std::size_t size) {
    return text + std::string(size - text.size(), ' ');
}

INSTANTIATE_TEST_SUITE_P(
    LayoutErrors, BadLayouts,
    testing::Values(
        BadLayout{"Empty", "", LayoutFileFault::Syntax, "l.json:1:1: JSON syntax error"},
        BadLayout{"BadLiteral", "{\n  \"tank\": [300, 200],\n  \"walls\": x\n}",
                  LayoutFileFault::Syntax, "l.json:3:12: JSON syntax error"},
        BadLayout{"ColumnsCountCharacters", "{\"é\": tru}", LayoutFileFault::Syntax,
                  "l.json:1:10: JSON syntax error"},
        BadLayout{"TrailingComma", "{\"tank\": [1, 1],}", LayoutFileFault::Syntax,
                  "l.json:1:17: JSON syntax error"},
        BadLayout{"Comment", "{\"tank\": [1, 1] // size\n}", LayoutFileFault::Syntax,
                  "l.json:1:17: JSON syntax error"},
        BadLayout{"NumberBeyondADouble", "{\n \"tank\": [1e999, 2]}", LayoutFileFault::OutOfRange,
                  "l.json:2:11: a number too large for a double"},
        BadLayout{"OverOneMiB", Padded(Tray("[]"), kLayoutFileLimit + 1),
                  LayoutFileFault::Oversized, "l.json: the layout is over 1 MiB"},
        BadLayout{"NotAnObject", "[]", LayoutFileFault::WrongValue,
                  "l.json: the layout is not an object"},
        BadLayout{"DeeplyNested", std::string(400000, '[') + std::string(400000, ']'),
                  LayoutFileFault::WrongValue, "l.json: the layout is not an object"},
        BadLayout{"UnknownTopKey", R"({"tank": [1, 1], "name": "x", )" + kWalls + "}",
                  LayoutFileFault::UnknownKey, R"(l.json: unknown key "name")"},
        BadLayout{"NoTank", "{" + kWalls + "}", LayoutFileFault::MissingKey,
                  R"(l.json: "tank" is missing)"},
        BadLayout{"TankOfOneSide", R"({"tank": [300], )" + kWalls + "}",
                  LayoutFileFault::WrongValue, R"(l.json: "tank" is not [length, height])"},
        BadLayout{"TankSideZero", R"({"tank": [0, 1], )" + kWalls + "}", LayoutFileFault::TankSide,
                  "l.json: tank: length 0 is not a whole number from 1 to 999"},
        BadLayout{"TankSideOver999", R"({"tank": [1, 1000], )" + kWalls + "}",
                  LayoutFileFault::TankSide,
                  "l.json: tank: height 1000 is not a whole number from 1 to 999"},
        BadLayout{"TankSideFraction", R"({"tank": [12.5, 1], )" + kWalls + "}",
                  LayoutFileFault::TankSide,
                  "l.json: tank: length 12.5 is not a whole number from 1 to 999"},
        BadLayout{"UnitNotAnObject", WithUnit(R"("cm")"), LayoutFileFault::WrongValue,
                  "l.json: unit is not an object"},
        BadLayout{"UnitWithoutPixels", WithUnit(R"({"name": "cm"})"), LayoutFileFault::MissingKey,
                  R"(l.json: unit: "pixels" is missing)"},
        BadLayout{"UnitUnknownKey", WithUnit(R"({"name": "cm", "pixels": 1, "per": 2})"),
                  LayoutFileFault::UnknownKey, R"(l.json: unit: unknown key "per")"},
        BadLayout{"UnitNameNumber", WithUnit(R"({"name": 1, "pixels": 1})"),
                  LayoutFileFault::WrongValue, R"(l.json: unit: "name" is not a text)"},
        BadLayout{"UnitNameEmpty", WithUnit(R"({"name": "", "pixels": 1})"),
                  LayoutFileFault::UnitName, "l.json: unit: name has 0 characters, not 1 to 16"},
        BadLayout{"UnitNameLong", WithUnit(R"({"name": "ééééééééééééééééé", "pixels": 1})"),
                  LayoutFileFault::UnitName, "l.json: unit: name has 17 characters, not 1 to 16"},
        BadLayout{"UnitPixelsZero", WithUnit(R"({"name": "cm", "pixels": 0})"),
                  LayoutFileFault::UnitPixels,
                  "l.json: unit: pixels 0 is not above 0 and up to 1000000"},
        BadLayout{"UnitPixelsNegative", WithUnit(R"({"name": "cm", "pixels": -2})"),
                  LayoutFileFault::UnitPixels,
                  "l.json: unit: pixels -2 is not above 0 and up to 1000000"},
        BadLayout{"NoWalls", R"({"tank": [1, 1]})", LayoutFileFault::MissingKey,
                  R"(l.json: "walls" is missing)"},
        BadLayout{"WallMissing",
                  R"({"tank": [1, 1], "walls": {"top": 0, "right": 0, "bottom": 0}})",
                  LayoutFileFault::MissingKey, "l.json: walls: the left wall is missing"},
        BadLayout{"UnknownWall", R"({"tank": [1, 1], "walls": {"top": 0, "up": 0}})",
                  LayoutFileFault::UnknownKey, R"(l.json: walls: unknown wall "up")"},
        BadLayout{
            "FloatingWall",
            R"({"tank": [1, 1], "walls": {"top": "floating", "right": 0, "bottom": 0, "left": 0}})",
            LayoutFileFault::WrongValue, R"(l.json: walls: "top" is not a number or "insulating")"},
        BadLayout{
            "WallBeyondVoltsLimit",
            R"({"tank": [1, 1], "walls": {"top": 0, "right": -1000000.5, "bottom": 0, "left": 0}})",
            LayoutFileFault::VoltsBeyondLimit,
            "l.json: walls: the right wall's volts -1000000.5 lie beyond ±1000000"},
        BadLayout{"ElectrodesNotAList", Tray("{}"), LayoutFileFault::WrongValue,
                  R"(l.json: "electrodes" is not a list)"},
        BadLayout{"OverAThousandElectrodes", Tray(ManyPoints(1001)),
                  LayoutFileFault::TooManyElectrodes, "l.json: 1001 electrodes, more than 1000"},
        BadLayout{"ElectrodeNotAnObject", Tray("[5]"), LayoutFileFault::WrongValue,
                  "l.json: electrode 1 is not an object"},
        BadLayout{"NoShape", Tray(R"([{"centre": [1, 1]}])"), LayoutFileFault::MissingKey,
                  R"(l.json: electrode 1: "shape" is missing)"},
        BadLayout{
            "UnknownShape", Tray(R"([{"shape": "disc", "centre": [1, 1], "radius": 1, "volts": 0},
                           {"shape": "triangle"}])"),
            LayoutFileFault::UnknownShape, R"(l.json: electrode 2: unknown shape "triangle")"},
        BadLayout{"UnknownElectrodeKey",
                  Tray(R"([{"shape": "disc", "centre": [1, 1], "radus": 1, "volts": 0}])"),
                  LayoutFileFault::UnknownKey,
                  R"(l.json: electrode 1 (disc): unknown key "radus")"},
        BadLayout{"NoRadius", Tray(R"([{"shape": "disc", "centre": [1, 1], "volts": 0}])"),
                  LayoutFileFault::MissingKey,
                  R"(l.json: electrode 1 (disc): "radius" is missing)"},
        BadLayout{"NoVolts", Tray(R"([{"shape": "point", "centre": [1, 1]}])"),
                  LayoutFileFault::MissingKey,
                  R"(l.json: electrode 1 (point): "volts" is missing)"},
        BadLayout{"PointOfOneNumber", Tray(R"([{"shape": "point", "centre": [1], "volts": 0}])"),
                  LayoutFileFault::WrongValue,
                  R"(l.json: electrode 1 (point): "centre" is not a point [x, y])"},
        BadLayout{"RadiusAsText",
                  Tray(R"([{"shape": "disc", "centre": [1, 1], "radius": "8", "volts": 0}])"),
                  LayoutFileFault::WrongValue,
                  R"(l.json: electrode 1 (disc): "radius" is not a number)"},
        BadLayout{"DiscUnderAPixel", Tray(R"([{"shape": "point", "centre": [1, 1], "volts": 0},
                           {"shape": "disc", "centre": [1, 1], "radius": 0.5, "volts": 0}])"),
                  LayoutFileFault::SizeUnderPixel,
                  "l.json: electrode 2 (disc): radius 0.5 is under 1 px"},
        BadLayout{"PointUnderAPixel",
                  Tray(R"([{"shape": "point", "centre": [1, 1], "radius": 0.999, "volts": 0}])"),
                  LayoutFileFault::SizeUnderPixel,
                  "l.json: electrode 1 (point): radius 0.999 is under 1 px"},
        BadLayout{
            "BarUnderAPixelWide",
            Tray(R"([{"shape": "bar", "from": [1, 1], "to": [9, 1], "width": -2, "volts": 0}])"),
            LayoutFileFault::SizeUnderPixel, "l.json: electrode 1 (bar): width -2 is under 1 px"},
        BadLayout{
            "BarWithoutLength",
            Tray(R"([{"shape": "bar", "from": [5, 5], "to": [5, 5], "width": 4, "volts": 0}])"),
            LayoutFileFault::SizeUnderPixel, "l.json: electrode 1 (bar): length 0 is under 1 px"},
        BadLayout{
            "RingInnerOverOuter",
            Tray(R"([{"shape": "ring", "centre": [1, 1], "inner": 64, "outer": 60, "volts": 0}])"),
            LayoutFileFault::RingNotHollow,
            "l.json: electrode 1 (ring): inner radius 64 is not under outer radius 60"},
        BadLayout{
            "RingInnerIsOuter",
            Tray(R"([{"shape": "ring", "centre": [1, 1], "inner": 60, "outer": 60, "volts": 0}])"),
            LayoutFileFault::RingNotHollow,
            "l.json: electrode 1 (ring): inner radius 60 is not under outer radius 60"},
        BadLayout{"VoltsBeyondLimit",
                  Tray(R"([{"shape": "point", "centre": [1, 1], "volts": 1000001}])"),
                  LayoutFileFault::VoltsBeyondLimit,
                  "l.json: electrode 1 (point): volts 1000001 lie beyond ±1000000"},
        BadLayout{"VoltsMisspelt",
                  Tray(R"([{"shape": "point", "centre": [1, 1], "volts": "flaoting"}])"),
                  LayoutFileFault::WrongValue,
                  R"(l.json: electrode 1 (point): "volts" is not a number or "floating")"},
        BadLayout{"ElectrodeOutside", Tray(R"([{"shape": "point", "centre": [1, 1], "volts": 0},
                           {"shape": "disc", "centre": [-20, 50], "radius": 10, "volts": 0}])"),
                  LayoutFileFault::OutsideTank,
                  "l.json: electrode 2 (disc) lies wholly outside the tank"},
        BadLayout{"UnknownInsulator", Tray("[]", R"([{"shape": "bar"}])"),
                  LayoutFileFault::UnknownShape, R"(l.json: insulator 1: unknown shape "bar")"},
        BadLayout{"InsulatingRingInnerOverOuter",
                  Tray("[]", R"([{"shape": "ring", "centre": [1, 1], "inner": 9, "outer": 8}])"),
                  LayoutFileFault::RingNotHollow,
                  "l.json: insulator 1 (ring): inner radius 9 is not under outer radius 8"},
        BadLayout{"InsulatingRingThinHole",
                  Tray("[]", R"([{"shape": "ring", "centre": [1, 1], "inner": 0.5, "outer": 8}])"),
                  LayoutFileFault::SizeUnderPixel,
                  "l.json: insulator 1 (ring): inner 0.5 is under 1 px"},
        BadLayout{
            "InsulatingRingWithVolts",
            Tray("[]",
                 R"([{"shape": "ring", "centre": [1, 1], "inner": 2, "outer": 8, "volts": 0}])"),
            LayoutFileFault::UnknownKey, R"(l.json: insulator 1 (ring): unknown key "volts")"},
        BadLayout{"InsulatorWithVolts",
                  Tray("[]", R"([{"shape": "disc", "centre": [1, 1], "radius": 3, "volts": 0}])"),
                  LayoutFileFault::UnknownKey,
                  R"(l.json: insulator 1 (disc): unknown key "volts")"},
        BadLayout{"FlatInsulator",
                  Tray("[]", R"([{"shape": "rectangle", "from": [1, 1], "to": [9, 1.5]}])"),
                  LayoutFileFault::SizeUnderPixel,
                  "l.json: insulator 1 (rectangle): height 0.5 is under 1 px"}));

TEST(ReadLayout, TakesEveryLimitItself) {
    const ElectrodeLayout smallest = Read(R"({"tank": [1, 1], )" + kWalls + "}");
    EXPECT_EQ(smallest.length, 1);
    EXPECT_TRUE(smallest.electrodes.empty());
    EXPECT_TRUE(smallest.insulators.empty());

    const ElectrodeLayout largest = Read(Padded(
        R"({"tank": [999, 999], "walls": {"top": 1e6, "right": -1e6, "bottom": "insulating",
            "left": 0}, "electrodes": )" +
            ManyPoints(1000) + "}",
        kLayoutFileLimit));
    EXPECT_EQ(largest.height, 999);
    EXPECT_EQ(largest.top, 1e6);
    EXPECT_EQ(largest.bottom, std::nullopt);
    EXPECT_EQ(largest.electrodes.size(), 1000u);

    const ElectrodeLayout thinnest = Read(Tray(
        R"([{"shape": "bar", "from": [0, 0], "to": [1, 0], "width": 1, "volts": -1e6},
            {"shape": "ring", "centre": [1, 1], "inner": 1, "outer": 1.5, "volts": 0},
            {"shape": "point", "centre": [1, 1], "radius": 1, "volts": 0}])",
        R"([{"shape": "rectangle", "from": [9, 9], "to": [8, 8]}])"));
    EXPECT_EQ(thinnest.electrodes.size(), 3u);
    EXPECT_EQ(thinnest.insulators.size(), 1u);
}

struct Placement {
    const char* name;
    std::string electrode;  // in a 100 x 100 tank
    bool outside;
};

void PrintTo(const Placement& placement, std::ostream* os) { *os << placement.name; }

class Placements : public testing::TestWithParam<Placement> {};

TEST_P(Placements, AreOutsideOnlyWhenNoPartLiesInTheTank) {
    const LayoutReading reading = ReadLayout(Tray("[" + GetParam().electrode + "]"));
    const auto* error = std::get_if<LayoutFileError>(&reading);
    if (GetParam().outside) {
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->fault, LayoutFileFault::OutsideTank);
    } else {
        EXPECT_EQ(error, nullptr) << LayoutErrorMessage(*error, "l.json");
    }
}

INSTANTIATE_TEST_SUITE_P(
    ElectrodesByTheWalls, Placements,
    testing::Values(
        Placement{"DiscReachingIn",
                  R"({"shape": "disc", "centre": [-5, 50], "radius": 5.5, "volts": 0})", false},
        Placement{"DiscTouchingTheWall",
                  R"({"shape": "disc", "centre": [105, 50], "radius": 5, "volts": 0})", false},
        Placement{"DiscBeyondACorner",
                  R"({"shape": "disc", "centre": [-3, -3], "radius": 4, "volts": 0})", true},
        Placement{"DiscReachingACorner",
                  R"({"shape": "disc", "centre": [-3, -4], "radius": 5, "volts": 0})", false},
        Placement{"PointBelowTheTank", R"({"shape": "point", "centre": [50, 101.5], "volts": 0})",
                  true},
        Placement{"RingAroundTheTank",
                  R"({"shape": "ring", "centre": [50, 50], "inner": 71, "outer": 80, "volts": 0})",
                  true},
        Placement{"RingThroughTheCorners",
                  R"({"shape": "ring", "centre": [50, 50], "inner": 70, "outer": 80, "volts": 0})",
                  false},
        Placement{"RingAway",
                  R"({"shape": "ring", "centre": [200, 50], "inner": 10, "outer": 99, "volts": 0})",
                  true},
        Placement{"BarAlongAWall",
                  R"({"shape": "bar", "from": [10, -2], "to": [90, -2], "width": 4, "volts": 0})",
                  false},
        // Its bounding box covers the corner; the bar itself passes it.
        Placement{"SlantedBarPastACorner",
                  R"({"shape": "bar", "from": [-10, 5], "to": [5, -10], "width": 2, "volts": 0})",
                  true},
        Placement{"SlantedBarAcrossACorner",
                  R"({"shape": "bar", "from": [-10, 9], "to": [9, -10], "width": 2, "volts": 0})",
                  false},
        Placement{
            "BarEndShortOfTheTank",
            R"({"shape": "bar", "from": [-50, 50], "to": [-0.5, 50], "width": 9, "volts": 0})",
            true}));

struct UnsolvableLayout {
    const char* name;
    std::string text;
    std::string message;
};

void PrintTo(const UnsolvableLayout& layout, std::ostream* os) { *os << layout.name; }

class UnsolvableLayouts : public testing::TestWithParam<UnsolvableLayout> {};

TEST_P(UnsolvableLayouts, NameTheConductorsParts) {
    const ElectrodeLayout layout = Read(GetParam().text);
    try {
        Conductors(layout);
        ADD_FAILURE() << "no error";
    } catch (const LayoutError& error) {
        EXPECT_EQ(LayoutProblemMessage(LayoutProblemOf(error, layout), "l.json"),
                  GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ConductorErrors, UnsolvableLayouts,
    testing::Values(
        UnsolvableLayout{
            "TouchingElectrodes", Tray(R"([{"shape": "point", "centre": [50, 50], "volts": 0},
                     {"shape": "bar", "from": [10, 10], "to": [10, 90], "width": 4, "volts": 2.5},
                     {"shape": "disc", "centre": [20, 50], "radius": 8.5, "volts": -1}])"),
            "l.json: a short circuit: electrode 2 (bar) at 2.5 V and electrode 3 (disc) at -1 V "
            "are one conductor"},
        UnsolvableLayout{
            "ThroughAFloatingOne",
            Tray(R"([{"shape": "ring", "centre": [50, 50], "inner": 10, "outer": 12, "volts": 3},
                     {"shape": "disc", "centre": [50, 30], "radius": 9, "volts": "floating"},
                     {"shape": "point", "centre": [50, 20], "volts": 4}])"),
            "l.json: a short circuit: electrode 1 (ring) at 3 V and electrode 3 (point) at 4 V "
            "are one conductor"},
        UnsolvableLayout{
            "TouchingAPlate",
            Tray(R"([{"shape": "bar", "from": [0, 50], "to": [40, 50], "width": 2, "volts": 0}])"),
            "l.json: a short circuit: electrode 1 (bar) at 0 V and the left wall at 1 V are one "
            "conductor"},
        UnsolvableLayout{
            "OnlyFloating",
            R"({"tank": [100, 100], "walls": {"top": "insulating", "right": "insulating",
                "bottom": "insulating", "left": "insulating"},
                "electrodes": [{"shape": "disc", "centre": [50, 50], "radius": 5, "volts": "floating"}]})",
            "l.json: no wall or electrode fixes the potential"}));

}  // namespace
