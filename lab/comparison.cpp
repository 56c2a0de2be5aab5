#include "comparison.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "csvrows.h"
#include "mapsweep.h"
#include "mathfaults.h"
#include "numbertext.h"

namespace {

// The file's coordinate in tank pixels. A product within the rounding of the reading
// and the product itself of an integer is that grid point, so that 0.6 cm at 25 px per
// cm is the map's pixel 15.
long double InPixels(long double coordinate, long double scale) {
    const long double scaled = coordinate * scale;
    if (!std::isfinite(scaled)) return scaled;
    const long double nearest = std::nearbyint(scaled);
    return std::fabs(scaled - nearest) <= std::fabs(nearest) * 0x1p-61L ? nearest : scaled;
}

std::string OutsideTank(const MeasurementRow& row, const Field& field, long double scale,
                        char decimal) {
    const TankExtentTexts extent = TankExtent(field, scale, decimal);
    std::string reason = "the point (" + row.x + ", " + row.y + ") lies outside the tank (0 to " +
                         extent.length + " by 0 to " + extent.height;
    if (scale == 1) return reason + " pixels)";
    return reason + " in the file's unit at a scale of " + extent.scale + " pixels to the unit)";
}

// Sums the differences in the order they come, as the summary takes them.
class DifferenceTally {
public:
    void Add(double difference, std::size_t at) {
        sum_ += difference;
        sumOfSquares_ += static_cast<long double>(difference) * difference;
        if (count_ == 0 || std::fabs(difference) > largestMagnitude_) {
            largestMagnitude_ = std::fabs(difference);
            largest_ = at;
        }
        ++count_;
    }

    DifferenceSummary Summary() const {
        if (count_ == 0) return {};
        const auto count = static_cast<long double>(count_);
        return {count_, sum_ / count, std::sqrt(sumOfSquares_ / count), largest_};
    }

private:
    std::size_t count_ = 0;
    long double sum_ = 0, sumOfSquares_ = 0;
    double largestMagnitude_ = 0;
    std::size_t largest_ = 0;
};

// `shown`: the differences to the digits shown; none, to 15 significant digits.
DifferenceSummaryTexts SummaryTexts(const DifferenceSummary& summary, const ComparedPoint& largest,
                                    char decimal, const ShownValues* shown = nullptr) {
    const auto text = [&](long double value) {
        return shown ? shown->DifferenceText(static_cast<double>(value), decimal)
                     : FloatText(value, decimal);
    };
    return {std::to_string(summary.count),
            text(summary.mean),
            text(summary.rms),
            text(std::fabs(largest.difference)),
            WithDecimal(largest.row.x, decimal),
            WithDecimal(largest.row.y, decimal)};
}

std::string TableOf(const std::vector<const ComparedPoint*>& points, MeasurementNotation notation,
                    const ComparisonCsvWords& words) {
    const char separator = FieldSeparator(notation.dialect);
    std::string table;
    CsvRow(table, separator)
        .Text(words.x)
        .Text(words.y)
        .Text(words.measured)
        .Text(words.theory)
        .Text(words.difference);
    for (const ComparedPoint* point : points) {
        const ComparedPointTexts texts = PointTexts(*point, notation.decimal);
        CsvRow(table, separator)
            .Text(texts.x)
            .Text(texts.y)
            .Text(texts.measured)
            .Text(texts.theory)
            .Text(texts.difference);
    }
    return table;
}

}  // namespace

TankExtentTexts TankExtent(const Field& field, long double scale, char decimal) {
    if (scale == 1) return {std::to_string(field.Length()), std::to_string(field.Height()), "1"};
    return {FloatText(field.Length() / scale, decimal), FloatText(field.Height() / scale, decimal),
            FloatText(scale, decimal)};
}

RowComparer::RowComparer(std::string_view text, const std::string& fileName, const Field& field,
                         long double scale)
    : reader_(text, fileName), fileName_(fileName), scale_(scale), field_(field) {}

std::optional<ComparedRow> RowComparer::Next() {
    std::optional<MeasurementRowReading> reading = reader_.Next();
    if (!reading) return std::nullopt;
    if (auto* error = std::get_if<MeasurementError>(&*reading))
        return RowError{RowFault::Unreadable, std::move(*error), {}, {}, {}};
    MeasurementRow& row = std::get<MeasurementRow>(*reading);
    const auto fail = [&](RowFault fault, std::string reason,
                          PointFault pointFault = PointFault::InvalidOperation) {
        MeasurementError error;
        error.fileName = fileName_;
        error.line = row.line;
        error.reason = std::move(reason);
        return RowError{fault, std::move(error), row.x, row.y, pointFault};
    };
    const long double x = InPixels(row.xValue, scale_), y = InPixels(row.yValue, scale_);
    if (!field_.Holds(x, y))
        return fail(RowFault::OutsideTank, OutsideTank(row, field_, scale_, Notation().decimal));
    Extended potential = 0;
    double theory = 0, difference = 0;
    try {
        potential = field_.Potential(Extended(x), Extended(y));
        theory = CheckedToDouble(potential);
        difference = CheckedDifference(row.measuredValue, theory);
    } catch (const EMathError& fault) {
        return fail(RowFault::FloatingPoint, MessageAtPoint(fault.Message(), row.x, row.y),
                    PointFaultOf(fault));
    } catch (const ENoPotential& fault) {
        return fail(RowFault::NoPotential, MessageAtPoint(fault.Message(), row.x, row.y),
                    PointFaultOf(fault));
    }
    return ComparedPoint{std::move(row), x, y, theory, difference, potential};
}

namespace {

// Compares the rows to the text's end, or to the first bad row when `stopAtBadRow`.
TableComparison CompareRows(RowComparer& comparer, const std::string& fileName, long double scale,
                            bool stopAtBadRow) {
    TableComparison table{fileName, {}, scale, {}, {}};
    DifferenceTally tally;
    while (std::optional<ComparedRow> row = comparer.Next()) {
        const auto* point = std::get_if<ComparedPoint>(&*row);
        if (point) tally.Add(point->difference, table.rows.size());
        table.rows.push_back(std::move(*row));
        if (!point && stopAtBadRow) break;
    }
    table.notation = comparer.Notation();
    table.summary = tally.Summary();
    return table;
}

}  // namespace

Comparison CompareMeasurements(std::string_view text, const std::string& fileName,
                               const Field& field, long double scale) {
    RowComparer comparer(text, fileName, field, scale);
    TableComparison table = CompareRows(comparer, fileName, scale, true);
    if (table.rows.empty()) throw std::runtime_error(comparer.NoPointError().Message());
    // No bad row before the last: the summary's index in the rows is one in the points.
    Comparison comparison{fileName, table.notation, scale, {}, table.summary};
    for (ComparedRow& row : table.rows) {
        if (const auto* error = std::get_if<RowError>(&row))
            throw std::runtime_error(error->error.Message());
        comparison.points.push_back(std::move(std::get<ComparedPoint>(row)));
    }
    return comparison;
}

TableComparison CompareTableRows(std::string_view text, const std::string& fileName,
                                 const Field& field, long double scale) {
    RowComparer comparer(text, fileName, field, scale);
    return CompareRows(comparer, fileName, scale, false);
}

ComparedPointTexts PointTexts(const ComparedPoint& point, char decimal) {
    return {WithDecimal(point.row.x, decimal), WithDecimal(point.row.y, decimal),
            WithDecimal(point.row.measured, decimal), ShortestText(point.theory, decimal),
            ShortestText(point.difference, decimal)};
}

ComparedPointShown ShownTexts(const ComparedPoint& point, char decimal) {
    return {FloatText(point.potential, decimal), FloatText(point.difference, decimal)};
}

ComparedPointShown ShownTexts(const ComparedPoint& point, const ShownValues& shown, char decimal) {
    return {shown.Text(point.potential, decimal), shown.DifferenceText(point.difference, decimal)};
}

DifferenceSummaryTexts SummaryTexts(const Comparison& comparison, char decimal) {
    return SummaryTexts(comparison.summary, comparison.points[comparison.summary.largest], decimal);
}

DifferenceSummaryTexts SummaryTexts(const TableComparison& table, char decimal) {
    return SummaryTexts(table.summary, std::get<ComparedPoint>(table.rows[table.summary.largest]),
                        decimal);
}

DifferenceSummaryTexts SummaryTexts(const TableComparison& table, const ShownValues& shown,
                                    char decimal) {
    return SummaryTexts(table.summary, std::get<ComparedPoint>(table.rows[table.summary.largest]),
                        decimal, &shown);
}

std::string ComparisonTable(const Comparison& comparison) {
    std::vector<const ComparedPoint*> points;
    for (const ComparedPoint& point : comparison.points) points.push_back(&point);
    return TableOf(points, comparison.notation, {});
}

std::string ComparisonTable(const TableComparison& table, MeasurementNotation notation,
                            const ComparisonCsvWords& words) {
    std::vector<const ComparedPoint*> points;
    for (const ComparedRow& row : table.rows)
        if (const auto* point = std::get_if<ComparedPoint>(&row)) points.push_back(point);
    return TableOf(points, notation, words);
}

std::string ComparisonSummary(const Comparison& comparison) {
    const DifferenceSummaryTexts texts = SummaryTexts(comparison, comparison.notation.decimal);
    return texts.count + (comparison.summary.count == 1 ? " point" : " points") +
           ", mean difference " + texts.mean + " V, RMS difference " + texts.rms +
           " V, largest |difference| " + texts.largest + " V at (" + texts.largestX + ", " +
           texts.largestY + ")";
}
