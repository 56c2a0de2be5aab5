// Measured points read, pasted or opened, and held against the page's tank in a table
// (web/site/measurements.js, tablestore.js).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "comparison.h"
#include "csvrows.h"
#include "jsarrays.h"
#include "measurements.h"
#include "numberfields.h"
#include "numbertext.h"
#include "pagetank.h"
#include "shownvalues.h"

using emscripten::val;

namespace {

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
    PageTable(const val& tank, const std::string& text, const std::string& scaleText,
              const std::string& decimal, const PageNotation& notation, const val& csvWords)
        : field_(TankOf(tank).field),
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

}  // namespace

EMSCRIPTEN_BINDINGS(quavelin_table) {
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
    emscripten::function("readMeasurementRows", &ReadMeasurementRows);
    emscripten::class_<PageTable>("PageTable")
        .constructor<const val&, const std::string&, const std::string&, const std::string&,
                     const PageNotation&, const val&>()
        .function("comparison", &PageTable::Comparison)
        .function("shown", &PageTable::Shown);
    emscripten::function("measurementFileLimit", &MeasurementFileLimit);
}
