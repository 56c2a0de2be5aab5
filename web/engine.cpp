// The web page's engine, run in its Web Workers (web/site/worker.js): the fields read with
// the core's number rules, the map swept into band colours column by column, the probe's
// text, and the lab's lines traced on a swept map. It holds no arithmetic of the model;
// the page holds none at all.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bandcolor.h"
#include "colorchannels.h"
#include "colortext.h"
#include "comparison.h"
#include "csvrows.h"
#include "equipotentials.h"
#include "figure.h"
#include "figurejson.h"
#include "figurelines.h"
#include "jsarrays.h"
#include "layoutengine.h"
#include "layoutfile.h"
#include "mapsweep.h"
#include "mathfaults.h"
#include "measurements.h"
#include "numberfields.h"
#include "numbertext.h"
#include "potential.h"
#include "potentialgrid.h"
#include "probeanswer.h"
#include "seriesfield.h"
#include "tankinput.h"
#include "tankline.h"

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

// The tank as the page holds it once its fields are read.
struct PageTank {
    std::int32_t length = 0;
    std::int32_t height = 0;
    double v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    double vmax = 0;
    int terms = 0;
    // A layout of electrodes: its JSON text and its name (empty: the plates' series).
    std::string layout;
    std::string name;
    bool preview = false;  // a layout solved to a preview's accuracy, while it is dragged
};

TTankInput TankOf(const PageTank& tank) {
    TTankInput input;
    input.Length = tank.length;
    input.Height = tank.height;
    input.V1 = tank.v1;
    input.V2 = tank.v2;
    input.V3 = tank.v3;
    input.V4 = tank.v4;
    input.VMax = tank.vmax;
    return input;
}

// A field of the tank on the page: a voltage, the colour scale's top, or a whole number
// from least to most, and where its value goes.
struct TankField {
    const char* id;
    enum { Voltage, ScaleTop, Whole } kind;
    int least;
    int most;
    void (*keep)(PageTank&, double);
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
        {"v1", TankField::Voltage, 0, 0, [](PageTank& t, double v) { t.v1 = v; }},
        {"v2", TankField::Voltage, 0, 0, [](PageTank& t, double v) { t.v2 = v; }},
        {"v3", TankField::Voltage, 0, 0, [](PageTank& t, double v) { t.v3 = v; }},
        {"v4", TankField::Voltage, 0, 0, [](PageTank& t, double v) { t.v4 = v; }},
        {"length", TankField::Whole, kLeastSide, kMostSide,
         [](PageTank& t, double v) { t.length = static_cast<std::int32_t>(v); }},
        {"height", TankField::Whole, kLeastSide, kMostSide,
         [](PageTank& t, double v) { t.height = static_cast<std::int32_t>(v); }},
        {"vmax", TankField::ScaleTop, 0, 0, [](PageTank& t, double v) { t.vmax = v; }},
        {"terms", TankField::Whole, 1, kMaxTerms,
         [](PageTank& t, double v) { t.terms = static_cast<int>(v); }},
    };
    PageTankReading reading{val::object(), val::null()};
    PageTank tank;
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

// The field of the page's tank: a layout's solution when it holds one, {layout, name}
// from readLayout, else the plates' series.
std::shared_ptr<const Field> FieldOf(const PageTank& tank) {
    if (!tank.layout.empty()) return LayoutFieldOf(tank.layout, tank.name, tank.preview);
    return std::make_shared<const SeriesField>(TankOf(tank), tank.terms);
}

// A fault at a point, or of the lines as a whole (x and y ""), for the page to word:
// kind one of "invalidOperation", "divisionByZero", "overflow", "undefined", "insulator",
// "outsideTank".
struct PageFault {
    std::string kind;
    std::string x;
    std::string y;
};

std::string PointFaultName(PointFault fault) {
    switch (fault) {
        case PointFault::InvalidOperation:
            return "invalidOperation";
        case PointFault::DivisionByZero:
            return "divisionByZero";
        case PointFault::Overflow:
            return "overflow";
        case PointFault::Undefined:
            return "undefined";
        case PointFault::OutsideTank:
            return "outsideTank";
        case PointFault::InsideInsulator:
            break;
    }
    return "insulator";
}

// The probe's answer: the window's text of the value, or the fault that ended it (text "").
struct PageProbeAnswer {
    std::string text;
    val fault = val::null();
};

// The probe's answer at the grid point (x, y), with the given decimal separator, to the
// digits that the field's error justifies.
PageProbeAnswer ProbeText(const PageTank& tank, std::int32_t x, std::int32_t y,
                          const std::string& decimal) {
    const ProbeAnswer answer = AnswerShownProbe(*FieldOf(tank), GridProbedPoint(x, y),
                                                decimal.empty() ? '.' : decimal.front());
    if (const auto* fault = std::get_if<ProbeFault>(&answer))
        return {"", val(PageFault{PointFaultName(fault->kind), fault->x, fault->y})};
    return {std::get<std::string>(answer), val::null()};
}

// The ten band colours and the out-of-range white, as CSS colours, for the legend.
val BandColorsCss() {
    val colors = val::array();
    for (const ColorValue color : kBandColors) colors.call<void>("push", ColorText(color));
    colors.call<void>("push", ColorText(kOutOfRangeColor));
    return colors;
}

// The figure's words as the page's language writes them: {decimal, volts, bandsTitle, ...},
// every field of FigureWords.
FigureWords FigureWordsOf(const val& words) {
    const auto text = [&words](const char* name) { return words[name].as<std::string>(); };
    const std::string decimal = text("decimal");
    return {decimal.empty() ? '.' : decimal.front(),
            text("volts"),
            text("bandsTitle"),
            text("bandRange"),
            text("outside"),
            text("plate"),
            text("seriesCaption"),
            text("linesCaption"),
            text("measuredTitle"),
            text("aboveTheory"),
            text("belowTheory"),
            text("largest"),
            text("scaleBarOne"),
            text("scaleBarMany"),
            text("layoutCaption"),
            text("floating"),
            text("aboveSolution")};
}

// The lines of a swept map and its figure, for the page's layer over the map, its lines CSV
// and its figure's downloads: `potentials` are the map's values column by column, as its
// PageMaps keep them; `request` holds the levels (null: the band edges), whether
// equipotentials are drawn, and how many field lines. The lines' parts (FigureLineParts)
// are traced by this engine and others given the same map and request, and joined here:
// the field lines' seeds are searched by one of them (FindSeeds) and handed to the others
// (UseSeeds), which meanwhile trace the equipotentials.
class PageLines {
public:
    PageLines(const PageTank& tank, const val& potentials, const val& request)
        : field_(FieldOf(tank)),
          vmax_(tank.vmax),
          grid_(*field_),
          levels_(LevelsOf(*field_, vmax_, request)),
          fieldLines_(request["fieldLines"].as<int>()),
          parts_(std::in_place, *field_, levels_, std::vector<LinePoint>{}) {
        const std::vector<double> values = NumbersOf(potentials);
        const Grid points = field_->PointGrid();
        std::size_t next = 0;
        for (std::int32_t x = 0; x < points.columns; ++x)
            for (std::int32_t y = 0; y < points.rows; ++y) grid_.Visit(x, y, values.at(next++));
    }

    // How many of the parts are equipotentials: the first ones.
    int LevelParts() const { return static_cast<int>(levels_.size()); }
    // Whether the field lines' parts can be traced: their seeds are searched or given.
    bool HasSeeds() const { return hasSeeds_; }

    // Searches the field lines' seeds: {seeds: [x, y, ...] as a Float64Array,
    // fieldLineParts}; when the search faulted, {seeds: null, fieldLineParts: 1, traced:
    // that part, [{part, fault}]}.
    val FindSeeds() {
        parts_.emplace(*field_, levels_, fieldLines_);
        hasSeeds_ = true;
        val found = val::object();
        found.set("fieldLineParts", static_cast<double>(parts_->Count() - levels_.size()));
        found.set("seeds", val::null());
        if (const std::vector<LinePoint>* seeds = parts_->Seeds()) {
            std::vector<double> points;
            for (const LinePoint& seed : *seeds) points.insert(points.end(), {seed.x, seed.y});
            found.set("seeds", TypedArrayOf(points));
        } else {
            val faulted = val::array();
            faulted.call<void>("push", static_cast<double>(levels_.size()));
            found.set("traced", Trace(faulted));
        }
        return found;
    }

    // The seeds that FindSeeds of another PageLines of the same map and request gave.
    void UseSeeds(const val& found) {
        const std::vector<double> points = NumbersOf(found);
        std::vector<LinePoint> seeds;
        for (std::size_t i = 0; i + 1 < points.size(); i += 2)
            seeds.push_back({points[i], points[i + 1]});
        parts_.emplace(*field_, levels_, std::move(seeds));
        hasSeeds_ = true;
    }

    // The parts listed, in turn, up to the first fault among them: [{part, lines: [{kind,
    // value, points: [x, y, ...]}]} or {part, fault}].
    val Trace(const val& parts) const {
        val traced = val::array();
        for (const double number : NumbersOf(parts)) {
            const auto part = static_cast<std::size_t>(number);
            val entry = val::object();
            entry.set("part", number);
            traced.call<void>("push", entry);
            try {
                val lines = val::array();
                for (const TankLine& line : parts_->Trace(grid_, part))
                    lines.call<void>("push", LineValue(line));
                entry.set("lines", lines);
            } catch (const EMathError& fault) {
                entry.set("fault", PageFault{PointFaultName(PointFaultOf(fault)), "", ""});
                break;
            }
        }
        return traced;
    }

    // The lines of every part, traced by all the engines, in the core's order: up to the
    // first fault in that order, which ends them all, as on one thread. A part missing
    // follows a fault.
    void Join(const val& traced) {
        const std::size_t count = traced["length"].as<std::size_t>();
        std::vector<val> byPart;
        for (std::size_t i = 0; i < count; ++i) {
            const auto part = traced[i]["part"].as<std::size_t>();
            if (part >= byPart.size()) byPart.resize(part + 1, val::undefined());
            byPart[part] = traced[i];
        }
        std::vector<std::vector<TankLine>> parts;
        for (const val& entry : byPart) {
            if (!entry["fault"].isUndefined()) {
                fault_ = entry["fault"];
                return;
            }
            std::vector<TankLine>& lines = parts.emplace_back();
            const std::size_t lineCount = entry["lines"]["length"].as<std::size_t>();
            for (std::size_t i = 0; i < lineCount; ++i) lines.push_back(LineOf(entry["lines"][i]));
        }
        lines_ = JoinFigureLines(std::move(parts));
    }

    // The fault that ended the lines, or null.
    val Fault() const { return fault_; }

    // The lines as quavelin-map --lines writes them, in the reader's words and notation:
    // `words` {decimal, kind, value, line, x, y, equipotential, field}, fields parted by
    // ";" where the decimal separator is ",".
    std::string Csv(const val& words) const {
        const auto text = [&words](const char* name) { return words[name].as<std::string>(); };
        const std::string decimal = text("decimal");
        const char point = decimal.empty() ? '.' : decimal.front();
        const LinesCsvWords csvWords{text("kind"), text("value"),         text("line"), text("x"),
                                     text("y"),    text("equipotential"), text("field")};
        return LinesCsvText(lines_, csvWords, point == ',' ? ';' : ',', point);
    }

    // The figure's description as JSON, with its axes in the tray's `unit` {name, pixels}
    // and the measured points [x, y, difference, ...] in tank pixels, `scale` pixels to
    // their unit, the tank drawn `unitsPerTankPixel` units
    // to a pixel: at 1 as quavelin-map --svg lays it out, in `words` (FigureWordsOf); the
    // band map's pixels are left out unless asked for, as the map's own view needs none.
    std::string Figure(const val& measurements, double scale, double unitsPerTankPixel,
                       const val& words, bool withBandPixels, const val& unit) const {
        const FigureWords figureWords = FigureWordsOf(words);
        FigureContent content{*field_, grid_, lines_, vmax_, figureWords, {}, scale};
        content.axes = FigureUnit{unit["name"].as<std::string>(), unit["pixels"].as<double>()};
        const std::vector<double> points =
            emscripten::convertJSArrayToNumberVector<double>(measurements);
        for (std::size_t i = 0; i + 2 < points.size(); i += 3)
            content.measurements.push_back({points[i], points[i + 1], points[i + 2]});
        FigureDescription figure = DescribeScreenFigure(content, unitsPerTankPixel);
        if (!withBandPixels) figure.bands.rgb.clear();
        return FigureJson(figure);
    }

private:
    static std::vector<double> LevelsOf(const Field& field, double vmax, const val& request) {
        if (!request["equipotentials"].as<bool>()) return {};
        return request["levels"].isNull() ? DefaultLevels(field, vmax)
                                          : NumbersOf(request["levels"]);
    }

    static val LineValue(const TankLine& line) {
        std::vector<double> points;
        points.reserve(line.points.size() * 2);
        for (const LinePoint& point : line.points) {
            points.push_back(point.x);
            points.push_back(point.y);
        }
        val value = val::object();
        value.set("kind", std::string(LineKindName(line.kind)));
        value.set("value", line.value);
        value.set(
            "points",
            val(emscripten::typed_memory_view(points.size(), points.data())).call<val>("slice"));
        return value;
    }

    static TankLine LineOf(const val& value) {
        TankLine line;
        line.kind = value["kind"].as<std::string>() == LineKindName(LineKind::Field)
                        ? LineKind::Field
                        : LineKind::Equipotential;
        line.value = value["value"].as<double>();
        const std::vector<double> points = NumbersOf(value["points"]);
        for (std::size_t i = 0; i + 1 < points.size(); i += 2)
            line.points.push_back({points[i], points[i + 1]});
        return line;
    }

    std::shared_ptr<const Field> field_;
    double vmax_;
    PotentialGrid grid_;
    std::vector<double> levels_;
    int fieldLines_;
    std::optional<FigureLineParts> parts_;  // without field lines until they have seeds
    bool hasSeeds_ = false;
    std::vector<TankLine> lines_;
    val fault_ = val::null();
};

const char* DialectName(MeasurementDialect dialect) {
    switch (dialect) {
        case MeasurementDialect::Comma:
            return "comma";
        case MeasurementDialect::Semicolon:
            return "semicolon";
        case MeasurementDialect::Tab:
            return "tab";
    }
    return "";
}

// How a table writes its numbers: dialect "comma", "semicolon" or "tab", and decimal.
struct PageNotation {
    std::string dialect;
    std::string decimal;
};

PageNotation NotationText(MeasurementNotation notation) {
    return {DialectName(notation.dialect), std::string(1, notation.decimal)};
}

MeasurementNotation NotationOf(const PageNotation& notation) {
    for (const MeasurementDialect each :
         {MeasurementDialect::Comma, MeasurementDialect::Semicolon, MeasurementDialect::Tab})
        if (notation.dialect == DialectName(each) && !notation.decimal.empty())
            return {each, notation.decimal.front()};
    return kCommaNotation;
}

// Why a row or a file gives no point, for the page to word: kind, with the values that
// its words name ("" where it names none).
struct PageRowProblem {
    std::string kind;
    std::string field;
    int count = 0;
    std::string separator, decimal;
    std::string x, y;
    std::string length, height, scale;
};

const char* MeasurementProblemName(MeasurementProblem problem) {
    switch (problem) {
        case MeasurementProblem::UnclosedQuote:
            return "unclosedQuote";
        case MeasurementProblem::TextAfterQuote:
            return "textAfterQuote";
        case MeasurementProblem::QuoteInField:
            return "quoteInField";
        case MeasurementProblem::FieldCount:
            return "fieldCount";
        case MeasurementProblem::NotANumber:
            return "notANumber";
        case MeasurementProblem::OutOfRange:
            return "outOfRange";
        case MeasurementProblem::NoPoint:
            return "noPoint";
        case MeasurementProblem::HeaderOnly:
            return "headerOnly";
        case MeasurementProblem::TooLarge:
            break;
    }
    return "tooLarge";
}

std::string CharText(char c) { return c ? std::string(1, c) : std::string(); }

PageRowProblem RowProblemOf(const MeasurementError& error) {
    PageRowProblem problem;
    problem.kind = MeasurementProblemName(error.problem);
    problem.field = error.field;
    problem.count = static_cast<int>(error.count);
    problem.separator = CharText(error.separator);
    problem.decimal = CharText(error.decimal);
    if (error.problem == MeasurementProblem::TooLarge) problem.field = MeasurementFileLimitText();
    return problem;
}

// A row that gave no point, by its place among the rows read, and why.
struct PageRefusedRow {
    int row = 0;
    PageRowProblem problem;
};

// A text of measurements, pasted or opened, in its rows as the reader reads them: `count`
// rows of three cells each, as written, in `cells` with "\n" between them (a cell holds no
// line end), and the rows refused ([PageRefusedRow]), which keep their cells too; the
// text's notation, and the reason when no row holds numbers, else null. A lab's table
// holds 100,000 rows: they cross to the page as one text.
struct PageRows {
    int count = 0;
    std::string cells;
    val refused = val::null();
    PageNotation notation;
    val problem = val::null();
};

PageRows ReadMeasurementRows(const std::string& text, const std::string& name) {
    MeasurementReader reader(text, name);
    PageRows rows{0, {}, val::array(), {}, val::null()};
    rows.cells.reserve(text.size());
    bool anyPoint = false;
    const auto addCells = [&rows](const std::string& x, const std::string& y,
                                  const std::string& measured) {
        if (rows.count > 0) rows.cells += '\n';
        rows.cells.append(x).append(1, '\n').append(y).append(1, '\n').append(measured);
        ++rows.count;
    };
    while (const std::optional<MeasurementRowReading> reading = reader.Next()) {
        if (const auto* point = std::get_if<MeasurementRow>(&*reading)) {
            addCells(point->x, point->y, point->measured);
            anyPoint = true;
        } else {
            const MeasurementError& error = std::get<MeasurementError>(*reading);
            rows.refused.call<void>("push", PageRefusedRow{rows.count, RowProblemOf(error)});
            addCells(error.cells[0], error.cells[1], error.cells[2]);
        }
    }
    rows.notation = NotationText(reader.Notation());
    if (!anyPoint) rows.problem = val(RowProblemOf(reader.NoPointError()));
    return rows;
}

const char* RowFaultName(RowFault fault) {
    switch (fault) {
        case RowFault::Unreadable:
            return "unreadable";
        case RowFault::OutsideTank:
            return "outside";
        case RowFault::FloatingPoint:
            return "floatingPoint";
        case RowFault::NoPotential:
            return "noPotential";
    }
    return "";
}

// A row without a comparison, by its line, and why: fault "unreadable", "outside",
// "floatingPoint" or "noPotential".
struct PageRowFault {
    int line = 0;
    std::string fault;
    PageRowProblem problem;
};

// The summary's numbers as the summary line writes them.
struct PageSummary {
    std::string count, mean, rms, largest, largestX, largestY;
};

// A table held against the series: for each point compared, in the table's order, its line
// (`lines`, an Int32Array) and where it lies in tank pixels with its difference (`points`,
// a Float64Array of x, y, difference), for the figure; the rows without a comparison
// ([PageRowFault]); the summary and the comparison's CSV, null without a point; and the
// scale the points were placed by.
struct PageComparison {
    val lines = val::null();
    val points = val::null();
    val refused = val::null();
    val summary = val::null();
    val csv = val::null();
    double scale = 1;
};

// The table's rows, one per line of `text` after its header, held against the series, their
// numbers written with `decimal`, its CSV in `notation`. It stays in its worker, which
// writes the theory and difference of the rows that the page draws (Shown): the probe's
// digits of a lab's 100,000 rows take seconds to write.
class PageTable {
public:
    PageTable(const PageTank& tank, const std::string& text, const std::string& scaleText,
              const std::string& decimal, const PageNotation& notation, const val& csvWords)
        : field_(FieldOf(tank)),
          scale_(ScaleOf(scaleText)),
          table_(CompareTableRows(text, "", *field_, scale_)),
          shown_(*field_),
          decimal_(decimal.empty() ? '.' : decimal.front()),
          notation_(NotationOf(notation)),
          csvWords_{csvWords["x"].as<std::string>(), csvWords["y"].as<std::string>(),
                    csvWords["measured"].as<std::string>(), csvWords["theory"].as<std::string>(),
                    csvWords["difference"].as<std::string>()} {
        for (const ComparedRow& row : table_.rows)
            if (const auto* point = std::get_if<ComparedPoint>(&row)) points_.push_back(point);
    }

    // Its points are its own rows.
    PageTable(const PageTable&) = delete;
    PageTable& operator=(const PageTable&) = delete;

    PageComparison Comparison() const {
        PageComparison result{val::null(), val::null(), val::array(),
                              val::null(), val::null(), static_cast<double>(scale_)};
        std::vector<std::int32_t> lines;
        std::vector<double> points;
        for (const ComparedPoint* point : points_) {
            lines.push_back(point->row.line);
            points.insert(points.end(), {static_cast<double>(point->x),
                                         static_cast<double>(point->y), point->difference});
        }
        for (const ComparedRow& compared : table_.rows)
            if (const auto* error = std::get_if<RowError>(&compared))
                result.refused.call<void>("push", RowFaultOf(*error));
        result.lines = TypedArrayOf(lines);
        result.points = TypedArrayOf(points);
        if (table_.summary.count > 0) {
            const DifferenceSummaryTexts texts = SummaryTexts(table_, shown_, decimal_);
            result.summary = val(PageSummary{texts.count, texts.mean, texts.rms, texts.largest,
                                             texts.largestX, texts.largestY});
            result.csv = val(ComparisonTable(table_, notation_, csvWords_));
        }
        return result;
    }

    // The theory and the difference of the points compared `first` to `end` - 1, in the
    // table's order, as the probe shows values, with "\n" between them all.
    std::string Shown(int first, int end) const {
        std::string texts;
        const auto last = static_cast<int>(points_.size());
        for (int at = std::max(first, 0); at < std::min(end, last); ++at) {
            const ComparedPointShown shown = ShownTexts(*points_[at], shown_, decimal_);
            if (!texts.empty()) texts += '\n';
            texts.append(shown.theory).append(1, '\n').append(shown.difference);
        }
        return texts;
    }

private:
    // While the unit is wrong the rows stand in tank pixels, its field naming the problem.
    static long double ScaleOf(const std::string& text) {
        const FieldReading<long double> unit = ReadScaleField("scale", text, kPageNotation);
        return unit.Read() ? unit.value : 1;
    }

    PageRowFault RowFaultOf(const RowError& error) const {
        PageRowProblem problem = RowProblemOf(error.error);
        if (error.fault != RowFault::Unreadable) {
            problem.kind =
                error.fault == RowFault::OutsideTank ? "outside" : PointFaultName(error.pointFault);
            problem.x = WithDecimal(error.x, decimal_);
            problem.y = WithDecimal(error.y, decimal_);
        }
        if (error.fault == RowFault::OutsideTank) {
            const TankExtentTexts extent = TankExtent(*field_, scale_, decimal_);
            problem.length = extent.length;
            problem.height = extent.height;
            problem.scale = extent.scale;
        }
        return {error.error.line, RowFaultName(error.fault), problem};
    }

    std::shared_ptr<const Field> field_;
    long double scale_;
    TableComparison table_;
    ShownValues shown_;
    char decimal_;
    MeasurementNotation notation_;
    ComparisonCsvWords csvWords_;  // its CSV's header
    std::vector<const ComparedPoint*> points_;
};

// The most a measurements file may hold, in bytes, and the problem of one larger.
struct PageFileLimit {
    double bytes = 0;
    PageRowProblem problem;
};

PageFileLimit MeasurementFileLimit(const std::string& name) {
    return {static_cast<double>(kMeasurementFileLimit),
            RowProblemOf(OversizedMeasurementsError(name))};
}

// One share of a map (SweepShare): its band colours as RGBA rows, its columns wide and
// (Height + 1) high, filled by Sweep, and its values column by column, for the lines. The
// shares of a map, swept apart and put side by side, are the whole map.
class PageMap : public PotentialSink {
public:
    PageMap(const PageTank& tank, int share, int shares)
        : input_(TankOf(tank)),
          terms_(tank.terms),
          layout_(tank.layout.empty() ? nullptr : FieldOf(tank)),
          grid_(GridOf(input_)),
          columns_(SweepShare(input_, share, shares, terms_)),
          bandWidth_(BandWidth(input_.VMax)),
          rgba_(static_cast<std::size_t>(ShareWidth() * grid_.rows) * 4) {
        potentials_.reserve(static_cast<std::size_t>(ShareWidth() * grid_.rows));
    }

    std::int32_t Width() const { return static_cast<std::int32_t>(grid_.columns); }
    std::int32_t Height() const { return static_cast<std::int32_t>(grid_.rows); }
    // The share's columns, first to end - 1.
    std::int32_t First() const { return static_cast<std::int32_t>(columns_.first); }
    std::int32_t End() const { return static_cast<std::int32_t>(columns_.end); }

    // Sweeps the share, calling columnDone(the column after the last one done) after every
    // column, and returns the fault that ended it with its point, or null when it was whole.
    val Sweep(const val& columnDone) {
        columnDone_ = columnDone;
        val fault = val::null();
        CountingSink counted(*this);
        const auto raise = [&fault](const EMathError& error, GridPoint point) {
            fault = val(PageFault{PointFaultName(PointFaultOf(error)), std::to_string(point.x),
                                  std::to_string(point.y)});
        };
        // A layout's solution is at hand in every share: its sweep only reads it out.
        if (layout_)
            SweepNamingFaults(*layout_, counted, raise);
        else
            SweepNamingFaults(input_, counted, SweepEngine::Fast, terms_, raise, {}, columns_);
        columnDone_ = val::undefined();
        return fault;
    }

    // The RGBA rows of the map's columns first to end - 1, within the share, as ImageData
    // takes them: a view into the engine's memory, valid until the next call.
    val Columns(std::int32_t first, std::int32_t end) {
        const std::size_t width = static_cast<std::size_t>(end - first);
        const std::size_t rows = static_cast<std::size_t>(grid_.rows);
        const std::size_t shareWidth = static_cast<std::size_t>(ShareWidth());
        const std::size_t from = static_cast<std::size_t>(first - columns_.first);
        shown_.resize(width * rows * 4);
        for (std::size_t y = 0; y < rows; ++y) {
            const std::uint8_t* row = &rgba_[(y * shareWidth + from) * 4];
            std::copy(row, row + width * 4, &shown_[y * width * 4]);
        }
        return val(emscripten::typed_memory_view(shown_.size(), shown_.data()));
    }

    // The share's values swept, column by column: a view into the engine's memory.
    val Potentials() const {
        return val(emscripten::typed_memory_view(potentials_.size(), potentials_.data()));
    }

    void Visit(std::int32_t x, std::int32_t y, double potential) override {
        if (x < columns_.first || x >= columns_.end) return;
        potentials_.push_back(potential);
        const ColorValue color = MapColor(potential, bandWidth_);
        std::uint8_t* pixel =
            &rgba_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(ShareWidth()) +
                    static_cast<std::size_t>(x - columns_.first)) *
                   4];
        pixel[0] = RedOf(color);
        pixel[1] = GreenOf(color);
        pixel[2] = BlueOf(color);
        pixel[3] = 0xFF;
        if (y + 1 == grid_.rows) columnDone_(x + 1);
    }

private:
    std::int64_t ShareWidth() const { return columns_.end - columns_.first; }

    TTankInput input_;
    int terms_;
    std::shared_ptr<const Field> layout_;  // null for the plates' series
    Grid grid_;
    ColumnRange columns_;
    double bandWidth_;
    std::vector<std::uint8_t> rgba_;
    std::vector<std::uint8_t> shown_;
    std::vector<double> potentials_;
    val columnDone_ = val::undefined();
};

}  // namespace

EMSCRIPTEN_BINDINGS(quavelin_engine) {
    emscripten::value_object<PageFieldProblem>("PageFieldProblem")
        .field("kind", &PageFieldProblem::kind)
        .field("least", &PageFieldProblem::least)
        .field("most", &PageFieldProblem::most);
    emscripten::value_object<PageTank>("PageTank")
        .field("length", &PageTank::length)
        .field("height", &PageTank::height)
        .field("v1", &PageTank::v1)
        .field("v2", &PageTank::v2)
        .field("v3", &PageTank::v3)
        .field("v4", &PageTank::v4)
        .field("vmax", &PageTank::vmax)
        .field("terms", &PageTank::terms)
        .field("layout", &PageTank::layout)
        .field("name", &PageTank::name)
        .field("preview", &PageTank::preview);
    emscripten::value_object<PageTankReading>("PageTankReading")
        .field("problems", &PageTankReading::problems)
        .field("tank", &PageTankReading::tank);
    emscripten::value_object<PageLab>("PageLab")
        .field("levels", &PageLab::levels)
        .field("fieldLines", &PageLab::fieldLines);
    emscripten::value_object<PageLabReading>("PageLabReading")
        .field("problems", &PageLabReading::problems)
        .field("lab", &PageLabReading::lab);
    emscripten::value_object<PageFault>("PageFault")
        .field("kind", &PageFault::kind)
        .field("x", &PageFault::x)
        .field("y", &PageFault::y);
    emscripten::value_object<PageProbeAnswer>("PageProbeAnswer")
        .field("text", &PageProbeAnswer::text)
        .field("fault", &PageProbeAnswer::fault);
    emscripten::value_object<PageNotation>("PageNotation")
        .field("dialect", &PageNotation::dialect)
        .field("decimal", &PageNotation::decimal);
    emscripten::value_object<PageRowProblem>("PageRowProblem")
        .field("kind", &PageRowProblem::kind)
        .field("field", &PageRowProblem::field)
        .field("count", &PageRowProblem::count)
        .field("separator", &PageRowProblem::separator)
        .field("decimal", &PageRowProblem::decimal)
        .field("x", &PageRowProblem::x)
        .field("y", &PageRowProblem::y)
        .field("length", &PageRowProblem::length)
        .field("height", &PageRowProblem::height)
        .field("scale", &PageRowProblem::scale);
    emscripten::value_object<PageRefusedRow>("PageRefusedRow")
        .field("row", &PageRefusedRow::row)
        .field("problem", &PageRefusedRow::problem);
    emscripten::value_object<PageRows>("PageRows")
        .field("count", &PageRows::count)
        .field("cells", &PageRows::cells)
        .field("refused", &PageRows::refused)
        .field("notation", &PageRows::notation)
        .field("problem", &PageRows::problem);
    emscripten::value_object<PageRowFault>("PageRowFault")
        .field("line", &PageRowFault::line)
        .field("fault", &PageRowFault::fault)
        .field("problem", &PageRowFault::problem);
    emscripten::value_object<PageSummary>("PageSummary")
        .field("count", &PageSummary::count)
        .field("mean", &PageSummary::mean)
        .field("rms", &PageSummary::rms)
        .field("largest", &PageSummary::largest)
        .field("largestX", &PageSummary::largestX)
        .field("largestY", &PageSummary::largestY);
    emscripten::value_object<PageComparison>("PageComparison")
        .field("lines", &PageComparison::lines)
        .field("points", &PageComparison::points)
        .field("refused", &PageComparison::refused)
        .field("summary", &PageComparison::summary)
        .field("csv", &PageComparison::csv)
        .field("scale", &PageComparison::scale);
    emscripten::value_object<PageFileLimit>("PageFileLimit")
        .field("bytes", &PageFileLimit::bytes)
        .field("problem", &PageFileLimit::problem);
    emscripten::function("readTank", &ReadTank);
    emscripten::function("probeText", &ProbeText);
    emscripten::function("bandColors", &BandColorsCss);
    emscripten::function("readLab", &ReadLab);
    emscripten::function("readVolts", &ReadVolts);
    emscripten::function("readLayoutSide", &ReadLayoutSide);
    emscripten::function("readMeasurementRows", &ReadMeasurementRows);
    emscripten::class_<PageTable>("PageTable")
        .constructor<const PageTank&, const std::string&, const std::string&, const std::string&,
                     const PageNotation&, const val&>()
        .function("comparison", &PageTable::Comparison)
        .function("shown", &PageTable::Shown);
    emscripten::function("measurementFileLimit", &MeasurementFileLimit);
    emscripten::class_<PageLines>("PageLines")
        .constructor<const PageTank&, const val&, const val&>()
        .property("fault", &PageLines::Fault)
        .property("levelParts", &PageLines::LevelParts)
        .property("hasSeeds", &PageLines::HasSeeds)
        .function("findSeeds", &PageLines::FindSeeds)
        .function("useSeeds", &PageLines::UseSeeds)
        .function("trace", &PageLines::Trace)
        .function("join", &PageLines::Join)
        .function("csv", &PageLines::Csv)
        .function("figure", &PageLines::Figure);
    emscripten::class_<PageMap>("PageMap")
        .constructor<const PageTank&, int, int>()
        .property("width", &PageMap::Width)
        .property("height", &PageMap::Height)
        .property("first", &PageMap::First)
        .property("end", &PageMap::End)
        .function("sweep", &PageMap::Sweep)
        .function("columns", &PageMap::Columns)
        .function("potentials", &PageMap::Potentials);
}
