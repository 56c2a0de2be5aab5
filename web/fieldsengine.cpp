// The page's fields read with the core's number rules: the plates' tank, the lab's
// fields, and a layout's voltages and sides (web/site/fields.js, layout.js).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <vector>

#include "figurelines.h"
#include "layoutfile.h"
#include "numberfields.h"
#include "pagetank.h"
#include "potential.h"

using emscripten::val;

namespace {

// The sides that three characters can hold; 0 is one of them, and its tank's fault is
// shown like any other.
constexpr int kLeastSide = 0;
constexpr int kMostSide = 999;

// A problem as the page words it (web/site/words.js): its kind, and the field's limits.
// The page words "beyond the type" and "outside the field's limits" alike, and any
// problem of a level as the levels' own.
std::string PageKind(FieldProblemKind kind) {
    switch (kind) {
        case FieldProblemKind::Empty:
            return "empty";
        case FieldProblemKind::NotInteger:
            return "notInteger";
        case FieldProblemKind::NotNumber:
            return "notNumber";
        case FieldProblemKind::OutOfRange:
        case FieldProblemKind::OutsideLimits:
            return "outOfRange";
        case FieldProblemKind::NotPositive:
            break;
    }
    return "notPositive";
}

// A field's problem, for the page to word: its kind and the field's limits.
struct PageFieldProblem {
    std::string kind;
    int least = 0;
    int most = 0;
};

// A field of the tank on the page: a voltage, the colour scale's top, or a whole number
// from least to most, and where its value goes.
struct TankField {
    const char* id;
    enum { Voltage, ScaleTop, Whole } kind;
    int least;
    int most;
    void (*keep)(PagePlates&, double);
};

FieldReading<double> ReadTankField(const TankField& field, const std::string& text) {
    switch (field.kind) {
        case TankField::Voltage:
            return ReadVoltageField(field.id, text, kPageNotation);
        case TankField::ScaleTop:
            return ReadVMaxField(field.id, text, kPageNotation);
        case TankField::Whole:
            break;
    }
    const FieldReading<std::int32_t> whole =
        ReadIntegerField(field.id, text, kPageNotation, field.least, field.most);
    return {whole.problem, static_cast<double>(whole.value)};
}

// The page's texts read: problems by field id, and the tank, null while any field is wrong.
struct PageTankReading {
    val problems = val::null();
    val tank = val::null();
};

// The page's texts, by field id, read into a tank.
PageTankReading ReadTank(const val& texts) {
    static constexpr TankField kFields[] = {
        {"v1", TankField::Voltage, 0, 0, [](PagePlates& t, double v) { t.v1 = v; }},
        {"v2", TankField::Voltage, 0, 0, [](PagePlates& t, double v) { t.v2 = v; }},
        {"v3", TankField::Voltage, 0, 0, [](PagePlates& t, double v) { t.v3 = v; }},
        {"v4", TankField::Voltage, 0, 0, [](PagePlates& t, double v) { t.v4 = v; }},
        {"length", TankField::Whole, kLeastSide, kMostSide,
         [](PagePlates& t, double v) { t.length = static_cast<std::int32_t>(v); }},
        {"height", TankField::Whole, kLeastSide, kMostSide,
         [](PagePlates& t, double v) { t.height = static_cast<std::int32_t>(v); }},
        {"vmax", TankField::ScaleTop, 0, 0, [](PagePlates& t, double v) { t.vmax = v; }},
        {"terms", TankField::Whole, 1, kMaxTerms,
         [](PagePlates& t, double v) { t.terms = static_cast<int>(v); }},
    };
    PageTankReading reading{val::object(), val::null()};
    PagePlates tank;
    bool complete = true;
    for (const TankField& field : kFields) {
        const FieldReading<double> read = ReadTankField(field, texts[field.id].as<std::string>());
        if (read.Read()) {
            field.keep(tank, read.value);
        } else {
            reading.problems.set(
                field.id, PageFieldProblem{PageKind(read.problem->kind), field.least, field.most});
            complete = false;
        }
    }
    if (complete) reading.tank = val(tank);
    return reading;
}

// A voltage typed into the layout's fields, read as the tank's are: {volts} or {problem}.
val ReadVolts(const std::string& text) {
    const FieldReading<double> reading = ReadVoltageField("volts", text, kPageNotation);
    val result = val::object();
    if (reading.Read())
        result.set("volts", reading.value);
    else
        result.set("problem", PageFieldProblem{PageKind(reading.problem->kind), 0, 0});
    return result;
}

// A layout's tank side typed, read as the tank's are: {value} or {problem} with the limits.
val ReadLayoutSide(const std::string& text) {
    const FieldReading<std::int32_t> reading =
        ReadIntegerField("side", text, kPageNotation, 1, kLayoutTankSideLimit);
    val result = val::object();
    if (reading.Read())
        result.set("value", reading.value);
    else
        result.set("problem",
                   PageFieldProblem{PageKind(reading.problem->kind), 1, kLayoutTankSideLimit});
    return result;
}

// The lab's fields as read: the levels in volts, null for the band edges, and how many
// field lines.
struct PageLab {
    val levels = val::null();
    int fieldLines = 0;
};

struct PageLabReading {
    val problems = val::null();
    val lab = val::null();  // null while any field is wrong
};

// The lab's fields by id, read. The levels are typed "25; 50; 75", and an empty field
// leaves them to the band edges.
PageLabReading ReadLab(const val& texts) {
    PageLabReading reading{val::object(), val::null()};
    PageLab lab{val::null(), 0};
    bool complete = true;
    const FieldReading<std::vector<double>> levels =
        ReadLevelsField("levels", texts["levels"].as<std::string>(), kPageNotation);
    if (!levels.Read()) {
        reading.problems.set("levels", PageFieldProblem{"notLevels", 0, 0});
        complete = false;
    } else if (!levels.value.empty()) {
        lab.levels = val::array(levels.value);
    }
    const FieldReading<std::int32_t> count =
        ReadIntegerField("fieldlinecount", texts["fieldlinecount"].as<std::string>(), kPageNotation,
                         0, kMaxFieldLines);
    if (count.Read()) {
        lab.fieldLines = count.value;
    } else {
        reading.problems.set("fieldlinecount",
                             PageFieldProblem{PageKind(count.problem->kind), 0, kMaxFieldLines});
        complete = false;
    }
    if (const FieldReading<long double> scale =
            ReadScaleField("scale", texts["scale"].as<std::string>(), kPageNotation);
        !scale.Read()) {
        reading.problems.set("scale", PageFieldProblem{PageKind(scale.problem->kind), 0, 0});
        complete = false;
    }
    if (complete) reading.lab = val(lab);
    return reading;
}

}  // namespace

EMSCRIPTEN_BINDINGS(quavelin_fields) {
    emscripten::value_object<PageFieldProblem>("PageFieldProblem")
        .field("kind", &PageFieldProblem::kind)
        .field("least", &PageFieldProblem::least)
        .field("most", &PageFieldProblem::most);
    emscripten::value_object<PageTankReading>("PageTankReading")
        .field("problems", &PageTankReading::problems)
        .field("tank", &PageTankReading::tank);
    emscripten::value_object<PageLab>("PageLab")
        .field("levels", &PageLab::levels)
        .field("fieldLines", &PageLab::fieldLines);
    emscripten::value_object<PageLabReading>("PageLabReading")
        .field("problems", &PageLabReading::problems)
        .field("lab", &PageLabReading::lab);
    emscripten::function("readTank", &ReadTank);
    emscripten::function("readLab", &ReadLab);
    emscripten::function("readVolts", &ReadVolts);
    emscripten::function("readLayoutSide", &ReadLayoutSide);
}
