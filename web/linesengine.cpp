// The lab's lines traced on a swept map, shared among the workers, and their CSV and
// figure (web/site/lines.js).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "csvrows.h"
#include "equipotentials.h"
#include "figure.h"
#include "figurejson.h"
#include "figurelines.h"
#include "jsarrays.h"
#include "mathfaults.h"
#include "pagetank.h"
#include "potentialgrid.h"
#include "tankline.h"

using emscripten::val;

namespace {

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
    PageLines(const val& tank, const val& potentials, const val& request)
        : PageLines(TankOf(tank), potentials, request) {}

    PageLines(const PageTank& tank, const val& potentials, const val& request)
        : field_(tank.field),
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

}  // namespace

EMSCRIPTEN_BINDINGS(quavelin_lines) {
    emscripten::class_<PageLines>("PageLines")
        .constructor<const val&, const val&, const val&>()
        .property("fault", &PageLines::Fault)
        .property("levelParts", &PageLines::LevelParts)
        .property("hasSeeds", &PageLines::HasSeeds)
        .function("findSeeds", &PageLines::FindSeeds)
        .function("useSeeds", &PageLines::UseSeeds)
        .function("trace", &PageLines::Trace)
        .function("join", &PageLines::Join)
        .function("csv", &PageLines::Csv)
        .function("figure", &PageLines::Figure);
}
