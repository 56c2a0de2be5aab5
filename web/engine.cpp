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
#include "layoutengine.h"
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

val Problem(const std::string& kind, int least, int most) {
    val problem = val::object();
    problem.set("kind", kind);
    problem.set("least", least);
    problem.set("most", most);
    return problem;
}

// A field of the tank on the page, with the limits of a whole one.
struct TankField {
    const char* id;
    int least;
    int most;
    bool whole;
};

FieldReading<double> ReadTankField(const TankField& field, const std::string& text) {
    if (!field.whole) return ReadVoltageField(field.id, text, kPageNotation);
    const FieldReading<std::int32_t> whole =
        ReadIntegerField(field.id, text, kPageNotation, field.least, field.most);
    return {whole.problem, static_cast<double>(whole.value)};
}

// The page's texts, by field id, read into a tank: {problems: {id: {kind, least, most}},
// tank: {length, height, v1, v2, v3, v4, vmax, terms} or null while any field is wrong}.
val ReadTank(const val& texts) {
    static constexpr TankField kFields[] = {
        {"v1", 0, 0, false},
        {"v2", 0, 0, false},
        {"v3", 0, 0, false},
        {"v4", 0, 0, false},
        {"length", kLeastSide, kMostSide, true},
        {"height", kLeastSide, kMostSide, true},
        {"vmax", 0, 0, false},
        {"terms", 1, kMaxTerms, true},
    };
    val problems = val::object();
    val tank = val::object();
    bool complete = true;
    for (const TankField& field : kFields) {
        const FieldReading<double> reading =
            ReadTankField(field, texts[field.id].as<std::string>());
        if (reading.Read()) {
            tank.set(field.id, reading.value);
        } else {
            problems.set(field.id,
                         Problem(PageKind(reading.problem->kind), field.least, field.most));
            complete = false;
        }
    }
    val result = val::object();
    result.set("problems", problems);
    result.set("tank", complete ? tank : val::null());
    return result;
}

// A voltage typed into the layout's fields, read as the tank's are: {volts} or {problem:
// {kind, least, most}}.
val ReadVolts(const std::string& text) {
    const FieldReading<double> reading = ReadVoltageField("volts", text, kPageNotation);
    val result = val::object();
    if (reading.Read())
        result.set("volts", reading.value);
    else
        result.set("problem", Problem(PageKind(reading.problem->kind), 0, 0));
    return result;
}

// The lab's fields by id, read: {problems: {id: {kind, least, most}}, lab: {levels: [V, ...]
// or null for the band edges, fieldLines} or null while any field is wrong}. The levels are
// typed "25; 50; 75", and an empty field leaves them to the band edges.
val ReadLab(const val& texts) {
    val problems = val::object();
    val lab = val::object();
    bool complete = true;
    const FieldReading<std::vector<double>> levels =
        ReadLevelsField("levels", texts["levels"].as<std::string>(), kPageNotation);
    if (!levels.Read()) {
        problems.set("levels", Problem("notLevels", 0, 0));
        complete = false;
    } else if (levels.value.empty()) {
        lab.set("levels", val::null());
    } else {
        val list = val::array();
        for (const double level : levels.value) list.call<void>("push", level);
        lab.set("levels", list);
    }
    const FieldReading<std::int32_t> count =
        ReadIntegerField("fieldlinecount", texts["fieldlinecount"].as<std::string>(), kPageNotation,
                         0, kMaxFieldLines);
    if (count.Read()) {
        lab.set("fieldLines", static_cast<double>(count.value));
    } else {
        problems.set("fieldlinecount", Problem(PageKind(count.problem->kind), 0, kMaxFieldLines));
        complete = false;
    }
    if (const FieldReading<long double> scale =
            ReadScaleField("scale", texts["scale"].as<std::string>(), kPageNotation);
        !scale.Read()) {
        problems.set("scale", Problem(PageKind(scale.problem->kind), 0, 0));
        complete = false;
    }
    val result = val::object();
    result.set("problems", problems);
    result.set("lab", complete ? lab : val::null());
    return result;
}

TTankInput TankOf(const val& tank) {
    TTankInput input;
    input.Length = tank["length"].as<std::int32_t>();
    input.Height = tank["height"].as<std::int32_t>();
    input.V1 = tank["v1"].as<double>();
    input.V2 = tank["v2"].as<double>();
    input.V3 = tank["v3"].as<double>();
    input.V4 = tank["v4"].as<double>();
    input.VMax = tank["vmax"].as<double>();
    return input;
}

// The field of the page's tank: a layout's solution when it holds one, {layout, name}
// from readLayout, else the plates' series.
std::shared_ptr<const Field> FieldOf(const val& tank) {
    if (tank.hasOwnProperty("layout"))
        return LayoutFieldOf(tank["layout"].as<std::string>(), tank["name"].as<std::string>());
    return std::make_shared<const SeriesField>(TankOf(tank), tank["terms"].as<int>());
}

// A fault at a point, or of the lines as a whole (x and y ""), for the page to word:
// kind one of "invalidOperation", "divisionByZero", "overflow", "undefined", "insulator".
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
        case PointFault::InsideInsulator:
            break;
    }
    return "insulator";
}

// The window's probe text of the grid point (x, y), with the given decimal separator, or
// the fault that ended it: {text} or {fault}.
val ProbeText(const val& tank, std::int32_t x, std::int32_t y, const std::string& decimal) {
    val result = val::object();
    const ProbeAnswer answer =
        AnswerProbe(*FieldOf(tank), GridProbedPoint(x, y), decimal.empty() ? '.' : decimal.front());
    if (const auto* fault = std::get_if<ProbeFault>(&answer))
        result.set("fault", PageFault{PointFaultName(fault->kind), fault->x, fault->y});
    else
        result.set("text", std::get<std::string>(answer));
    return result;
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
            text("floating")};
}

// The lines of a swept map and its figure, for the page's layer over the map, its lines CSV
// and its figure's downloads: `potentials` are the map's values column by column, as
// PageMap keeps them; `request` holds the levels (null: the band edges), whether
// equipotentials are drawn, and how many field lines.
class PageLines {
public:
    PageLines(const val& tank, const val& potentials, const val& request)
        : field_(FieldOf(tank)), vmax_(tank["vmax"].as<double>()), grid_(*field_) {
        const std::vector<double> values =
            emscripten::convertJSArrayToNumberVector<double>(potentials);
        const Grid points = field_->PointGrid();
        std::size_t next = 0;
        for (std::int32_t x = 0; x < points.columns; ++x)
            for (std::int32_t y = 0; y < points.rows; ++y) grid_.Visit(x, y, values.at(next++));

        std::vector<double> levels;
        if (request["equipotentials"].as<bool>())
            levels = request["levels"].isNull()
                         ? DefaultLevels(*field_, vmax_)
                         : emscripten::convertJSArrayToNumberVector<double>(request["levels"]);
        try {
            lines_ = TraceFigureLines(*field_, grid_, levels, request["fieldLines"].as<int>());
        } catch (const EMathError& fault) {
            fault_ = val(PageFault{PointFaultName(PointFaultOf(fault)), "", ""});
        }
    }

    // The fault that ended the lines, or null.
    val Fault() const { return fault_; }

    // The lines as quavelin-map --lines writes them.
    std::string Csv() const {
        std::string csv(kLinesCsvHeader);
        for (const TankLine& line : lines_) AppendLineCsvRows(csv, line);
        return csv;
    }

    // The figure's description as JSON, with the measured points [{x, y, difference}] in
    // tank pixels, `scale` pixels to their unit, the tank drawn `unitsPerTankPixel` units
    // to a pixel: at 1 as quavelin-map --svg lays it out, in `words` (FigureWordsOf).
    std::string Figure(const val& measurements, double scale, double unitsPerTankPixel,
                       const val& words) const {
        const FigureWords figureWords = FigureWordsOf(words);
        FigureContent content{*field_, grid_, lines_, vmax_, figureWords, {}, scale};
        const std::size_t count = measurements["length"].as<std::size_t>();
        for (std::size_t i = 0; i < count; ++i) {
            const val point = measurements[i];
            content.measurements.push_back({point["x"].as<double>(), point["y"].as<double>(),
                                            point["difference"].as<double>()});
        }
        return FigureJson(DescribeScreenFigure(content, unitsPerTankPixel));
    }

private:
    std::shared_ptr<const Field> field_;
    double vmax_;
    PotentialGrid grid_;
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

val NotationValue(MeasurementNotation notation) {
    val value = val::object();
    value.set("dialect", std::string(DialectName(notation.dialect)));
    value.set("decimal", std::string(1, notation.decimal));
    return value;
}

MeasurementNotation NotationOf(const val& value) {
    const std::string dialect = value["dialect"].as<std::string>();
    for (const MeasurementDialect each :
         {MeasurementDialect::Comma, MeasurementDialect::Semicolon, MeasurementDialect::Tab})
        if (dialect == DialectName(each)) return {each, value["decimal"].as<std::string>().front()};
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

// A text of measurements, pasted or opened, in its rows as the reader reads them: {rows:
// [{x, y, measured} as written, or {problem: the reader's reason}], notation: {dialect,
// decimal}, problem: the reason when no row holds numbers, else ""}.
val ReadMeasurementRows(const std::string& text, const std::string& name) {
    MeasurementReader reader(text, name);
    val rows = val::array();
    bool anyPoint = false;
    while (const std::optional<MeasurementRowReading> reading = reader.Next()) {
        val row = val::object();
        if (const auto* point = std::get_if<MeasurementRow>(&*reading)) {
            row.set("x", point->x);
            row.set("y", point->y);
            row.set("measured", point->measured);
            anyPoint = true;
        } else {
            row.set("problem", RowProblemOf(std::get<MeasurementError>(*reading)));
        }
        rows.call<void>("push", row);
    }
    val result = val::object();
    result.set("rows", rows);
    result.set("notation", NotationValue(reader.Notation()));
    result.set("problem", anyPoint ? val::null() : val(RowProblemOf(reader.NoPointError())));
    return result;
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

// The table's rows, one per line of `text` after its header, against the series: {rows:
// [{line, x, y, measured, theory, difference} as the table writes them with `decimal`, and
// the point {px, py, difference} in tank pixels for the figure; or {line, fault, problem}],
// summary: {count, mean, rms, largest, largestX, largestY} or null, csv: the comparison's
// table in `notation`}.
val CompareTable(const val& tank, const std::string& text, const std::string& scaleText,
                 const std::string& decimal, const val& notation) {
    // While the unit is wrong the rows stand in tank pixels, its field naming the problem.
    const FieldReading<long double> unit = ReadScaleField("scale", scaleText, kPageNotation);
    const long double scale = unit.Read() ? unit.value : 1;
    const std::shared_ptr<const Field> tankField = FieldOf(tank);
    const Field& field = *tankField;
    const TableComparison table = CompareTableRows(text, "", field, scale);
    const char separator = decimal.empty() ? '.' : decimal.front();
    val rows = val::array();
    for (const ComparedRow& compared : table.rows) {
        val row = val::object();
        if (const auto* point = std::get_if<ComparedPoint>(&compared)) {
            const ComparedPointTexts texts = PointTexts(*point, separator);
            row.set("line", point->row.line);
            row.set("x", texts.x);
            row.set("y", texts.y);
            row.set("measured", texts.measured);
            row.set("theory", texts.theory);
            row.set("difference", texts.difference);
            val at = val::object();
            at.set("x", static_cast<double>(point->x));
            at.set("y", static_cast<double>(point->y));
            at.set("difference", point->difference);
            row.set("point", at);
        } else {
            const RowError& error = std::get<RowError>(compared);
            row.set("line", error.error.line);
            row.set("fault", std::string(RowFaultName(error.fault)));
            PageRowProblem problem = RowProblemOf(error.error);
            if (error.fault != RowFault::Unreadable) {
                problem.kind = error.fault == RowFault::OutsideTank
                                   ? "outside"
                                   : PointFaultName(error.pointFault);
                problem.x = WithDecimal(error.x, separator);
                problem.y = WithDecimal(error.y, separator);
            }
            if (error.fault == RowFault::OutsideTank) {
                const TankExtentTexts extent = TankExtent(field, scale, separator);
                problem.length = extent.length;
                problem.height = extent.height;
                problem.scale = extent.scale;
            }
            row.set("problem", problem);
        }
        rows.call<void>("push", row);
    }
    val result = val::object();
    result.set("rows", rows);
    if (table.summary.count > 0) {
        const DifferenceSummaryTexts texts = SummaryTexts(table, separator);
        val summary = val::object();
        summary.set("count", texts.count);
        summary.set("mean", texts.mean);
        summary.set("rms", texts.rms);
        summary.set("largest", texts.largest);
        summary.set("largestX", texts.largestX);
        summary.set("largestY", texts.largestY);
        result.set("summary", summary);
        result.set("csv", ComparisonTable(table, NotationOf(notation)));
    } else {
        result.set("summary", val::null());
        result.set("csv", val::null());
    }
    result.set("scale", static_cast<double>(scale));
    return result;
}

// The most a measurements file may hold, and the problem of one larger.
val MeasurementFileLimit(const std::string& name) {
    val limit = val::object();
    limit.set("bytes", static_cast<double>(kMeasurementFileLimit));
    limit.set("problem", RowProblemOf(OversizedMeasurementsError(name)));
    return limit;
}

// One map: its band colours as RGBA rows, (Length + 1) x (Height + 1), filled by Sweep, and
// its values column by column, for the lines.
class PageMap : public PotentialSink {
public:
    explicit PageMap(const val& tank)
        : field_(FieldOf(tank)),
          grid_(field_->PointGrid()),
          bandWidth_(BandWidth(tank["vmax"].as<double>())),
          rgba_(static_cast<std::size_t>(grid_.Points()) * 4) {
        potentials_.reserve(static_cast<std::size_t>(grid_.Points()));
    }

    std::int32_t Width() const { return static_cast<std::int32_t>(grid_.columns); }
    std::int32_t Height() const { return static_cast<std::int32_t>(grid_.rows); }

    // Sweeps the whole map, calling columnDone(columns done so far) after every column, and
    // returns the fault that ended it with its point, or null when it was whole.
    val Sweep(const val& columnDone) {
        columnDone_ = columnDone;
        val fault = val::null();
        CountingSink counted(*this);
        SweepNamingFaults(*field_, counted, [&fault](const EMathError& error, GridPoint point) {
            fault = val(PageFault{PointFaultName(PointFaultOf(error)), std::to_string(point.x),
                                  std::to_string(point.y)});
        });
        columnDone_ = val::undefined();
        return fault;
    }

    // The RGBA rows of the columns first to end - 1, as ImageData takes them: a view into
    // the engine's memory, valid until the next call.
    val Columns(std::int32_t first, std::int32_t end) {
        const std::size_t width = static_cast<std::size_t>(end - first);
        const std::size_t rows = static_cast<std::size_t>(grid_.rows);
        const std::size_t mapWidth = static_cast<std::size_t>(grid_.columns);
        columns_.resize(width * rows * 4);
        for (std::size_t y = 0; y < rows; ++y) {
            const std::uint8_t* from = &rgba_[(y * mapWidth + static_cast<std::size_t>(first)) * 4];
            std::copy(from, from + width * 4, &columns_[y * width * 4]);
        }
        return val(emscripten::typed_memory_view(columns_.size(), columns_.data()));
    }

    // The values swept, column by column: a view into the engine's memory.
    val Potentials() const {
        return val(emscripten::typed_memory_view(potentials_.size(), potentials_.data()));
    }

    void Visit(std::int32_t x, std::int32_t y, double potential) override {
        potentials_.push_back(potential);
        const ColorValue color = MapColor(potential, bandWidth_);
        std::uint8_t* pixel =
            &rgba_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(grid_.columns) +
                    static_cast<std::size_t>(x)) *
                   4];
        pixel[0] = RedOf(color);
        pixel[1] = GreenOf(color);
        pixel[2] = BlueOf(color);
        pixel[3] = 0xFF;
        if (y + 1 == grid_.rows) columnDone_(x + 1);
    }

private:
    std::shared_ptr<const Field> field_;
    Grid grid_;
    double bandWidth_;
    std::vector<std::uint8_t> rgba_;
    std::vector<std::uint8_t> columns_;
    std::vector<double> potentials_;
    val columnDone_ = val::undefined();
};

}  // namespace

EMSCRIPTEN_BINDINGS(quavelin_engine) {
    emscripten::value_object<PageFault>("PageFault")
        .field("kind", &PageFault::kind)
        .field("x", &PageFault::x)
        .field("y", &PageFault::y);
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
    emscripten::function("readTank", &ReadTank);
    emscripten::function("probeText", &ProbeText);
    emscripten::function("bandColors", &BandColorsCss);
    emscripten::function("readLab", &ReadLab);
    emscripten::function("readVolts", &ReadVolts);
    emscripten::function("readMeasurementRows", &ReadMeasurementRows);
    emscripten::function("compareTable", &CompareTable);
    emscripten::function("measurementFileLimit", &MeasurementFileLimit);
    emscripten::class_<PageLines>("PageLines")
        .constructor<const val&, const val&, const val&>()
        .property("fault", &PageLines::Fault)
        .function("csv", &PageLines::Csv)
        .function("figure", &PageLines::Figure);
    emscripten::class_<PageMap>("PageMap")
        .constructor<const val&>()
        .property("width", &PageMap::Width)
        .property("height", &PageMap::Height)
        .function("sweep", &PageMap::Sweep)
        .function("columns", &PageMap::Columns)
        .function("potentials", &PageMap::Potentials);
}
