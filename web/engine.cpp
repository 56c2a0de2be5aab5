// The web page's engine, run in its Web Workers (web/site/worker.js): the fields read with
// the core's number rules, the map swept into band colours column by column, the probe's
// text, and the lab's lines traced on a swept map. It holds no arithmetic of the model;
// the page holds none at all.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// The numbers of a JavaScript array or typed array, copied at once: element by element, a
// map's values would take longer than tracing its lines.
std::vector<double> NumbersOf(const val& array) {
    std::vector<double> numbers(array["length"].as<std::size_t>());
    val(emscripten::typed_memory_view(numbers.size(), numbers.data())).call<void>("set", array);
    return numbers;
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
    const SeriesField field(TankOf(tank), tank["terms"].as<int>());
    const ProbeAnswer answer =
        AnswerProbe(field, GridProbedPoint(x, y), decimal.empty() ? '.' : decimal.front());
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
            text("scaleBarMany")};
}

// The lines of a swept map and its figure, for the page's layer over the map, its lines CSV
// and its figure's downloads: `potentials` are the map's values column by column, as its
// PageMaps keep them; `request` holds the levels (null: the band edges), whether
// equipotentials are drawn, and how many field lines. The lines' parts (FigureLineParts)
// are traced in shares, by this engine or others given the same map and request, and
// joined here.
class PageLines {
public:
    PageLines(const val& tank, const val& potentials, const val& request)
        : field_(TankOf(tank), tank["terms"].as<int>()),
          vmax_(tank["vmax"].as<double>()),
          grid_(field_),
          parts_(field_, LevelsOf(field_, vmax_, request), request["fieldLines"].as<int>()) {
        const std::vector<double> values = NumbersOf(potentials);
        const Grid points = field_.PointGrid();
        std::size_t next = 0;
        for (std::int32_t x = 0; x < points.columns; ++x)
            for (std::int32_t y = 0; y < points.rows; ++y) grid_.Visit(x, y, values.at(next++));
    }

    // The parts of share `share` of `shares`, every shares-th from the share's number on,
    // up to the share's first fault: [{part, lines: [{kind, value, points: [x, y, ...]}]}
    // or {part, fault}].
    val Trace(int share, int shares) const {
        val traced = val::array();
        for (std::size_t part = static_cast<std::size_t>(share); part < parts_.Count();
             part += static_cast<std::size_t>(shares)) {
            val entry = val::object();
            entry.set("part", static_cast<double>(part));
            traced.call<void>("push", entry);
            try {
                val lines = val::array();
                for (const TankLine& line : parts_.Trace(grid_, part))
                    lines.call<void>("push", LineValue(line));
                entry.set("lines", lines);
            } catch (const EMathError& fault) {
                entry.set("fault", PageFault{PointFaultName(PointFaultOf(fault)), "", ""});
                break;
            }
        }
        return traced;
    }

    // The lines of every part, traced by all the shares, in the core's order: up to the
    // first fault in that order, which ends them all, as on one thread.
    void Join(const val& traced) {
        std::vector<val> byPart(parts_.Count(), val::undefined());
        const std::size_t count = traced["length"].as<std::size_t>();
        for (std::size_t i = 0; i < count; ++i)
            byPart.at(traced[i]["part"].as<std::size_t>()) = traced[i];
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
        FigureContent content{field_, grid_, lines_, vmax_, figureWords, {}, scale};
        const std::size_t count = measurements["length"].as<std::size_t>();
        for (std::size_t i = 0; i < count; ++i) {
            const val point = measurements[i];
            content.measurements.push_back({point["x"].as<double>(), point["y"].as<double>(),
                                            point["difference"].as<double>()});
        }
        return FigureJson(DescribeScreenFigure(content, unitsPerTankPixel));
    }

private:
    static std::vector<double> LevelsOf(const SeriesField& field, double vmax, const val& request) {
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

    SeriesField field_;
    double vmax_;
    PotentialGrid grid_;
    FigureLineParts parts_;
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
    const SeriesField field(TankOf(tank), tank["terms"].as<int>());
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

// One share of a map (SweepShare): its band colours as RGBA rows, its columns wide and
// (Height + 1) high, filled by Sweep, and its values column by column, for the lines. The
// shares of a map, swept apart and put side by side, are the whole map.
class PageMap : public PotentialSink {
public:
    PageMap(const val& tank, int share, int shares)
        : input_(TankOf(tank)),
          terms_(tank["terms"].as<int>()),
          grid_(GridOf(input_)),
          columns_(SweepShare(input_, share, shares)),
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
        SweepNamingFaults(
            input_, counted, SweepEngine::Fast, terms_,
            [&fault](const EMathError& error, GridPoint point) {
                fault = val(PageFault{PointFaultName(PointFaultOf(error)), std::to_string(point.x),
                                      std::to_string(point.y)});
            },
            {}, columns_);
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
        potentials_.push_back(potential);
        const ColorValue color = BandColor(potential, bandWidth_);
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
    emscripten::function("readMeasurementRows", &ReadMeasurementRows);
    emscripten::function("compareTable", &CompareTable);
    emscripten::function("measurementFileLimit", &MeasurementFileLimit);
    emscripten::class_<PageLines>("PageLines")
        .constructor<const val&, const val&, const val&>()
        .property("fault", &PageLines::Fault)
        .function("trace", &PageLines::Trace)
        .function("join", &PageLines::Join)
        .function("csv", &PageLines::Csv)
        .function("figure", &PageLines::Figure);
    emscripten::class_<PageMap>("PageMap")
        .constructor<const val&, int, int>()
        .property("width", &PageMap::Width)
        .property("height", &PageMap::Height)
        .property("first", &PageMap::First)
        .property("end", &PageMap::End)
        .function("sweep", &PageMap::Sweep)
        .function("columns", &PageMap::Columns)
        .function("potentials", &PageMap::Potentials);
}
