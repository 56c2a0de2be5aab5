/*
 * Compares measured potentials with those computed for the field and words the results.
 * RowComparer takes one row at a time, scales its coordinates to pixels, evaluates the field there
 * and yields a ComparedPoint or a RowError. CompareRows collects these and gives the good ones to
 * DifferenceTally for the summary. CompareMeasurements throws on a bad row, while CompareTableRows
 * keeps it among the others. The functions after them turn points and summaries into text; the
 * summary's texts look up the largest difference by its index, so they need at least one compared
 * point.
 */
#include "comparison.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "csvrows.h"
#include "mathfaults.h"
#include "numbertext.h"

namespace {

// The file's coordinate in tank pixels. A product within the rounding of the reading
// and the product itself of an integer is that grid point, so that 0.6 cm at 25 px per
// cm is the map's pixel 15.
long double InPixels(long double coordinate, long double scale) {
    const long double scaled = coordinate * scale;
    // An infinite or NaN product goes on unchanged, for Field::Holds to judge.
    if (!std::isfinite(scaled)) return scaled;
    const long double nearest = std::nearbyint(scaled);
    // The tolerance is relative: about 6.5e-18 at pixel 15, and nothing at 0, so that a tiny
    // negative coordinate is not pulled onto the tank's edge.
    return std::fabs(scaled - nearest) <= std::fabs(nearest) * 0x1p-61L ? nearest : scaled;
}

std::string OutsideTank(const MeasurementRow& row, const Field& field, long double scale,
                        char decimal) {
    const TankExtentTexts extent = TankExtent(field, scale, decimal);
    std::string reason = "the point (" + row.x + ", " + row.y + ") lies outside the tank (0 to " +
                         extent.length + " by 0 to " + extent.height;
    // At a scale of 1 the file's unit is the pixel itself, so no scale is mentioned.
    if (scale == 1) return reason + " pixels)";
    return reason + " in the file's unit at a scale of " + extent.scale + " pixels to the unit)";
}

// Sums the differences in the order they come, as the summary takes them.
class DifferenceTally {
public:
    void Add(const ComparedPoint& point, std::size_t at, bool offsets) {
        if (point.agrees.value_or(false)) ++agreeing_;
        // The reason's numeric value is the index, so NoOffset must stay within 0 to 2, in the
        // order OffsetSummary unpacks: conductor, insulator, vanishing field.
        if (offsets && !point.offset) ++withoutOffset_[static_cast<std::size_t>(point.noOffset)];
        Add(point.difference, at);
    }

    DifferenceSummary Summary() const {
        // Without points the division by the count is avoided and the summary keeps its defaults.
        // Otherwise differences of 3 and -4 give a mean of -0.5 and an RMS of sqrt(12.5), about
        // 3.54.
        if (count_ == 0) return {};
        const auto count = static_cast<long double>(count_);
        return {count_,   sum_ / count, std::sqrt(sumOfSquares_ / count),
                largest_, agreeing_,    withoutOffset_};
    }

private:
    void Add(double difference, std::size_t at) {
        sum_ += difference;
        // The cast makes the product a long double, so that squaring a large difference does not
        // overflow a double.
        sumOfSquares_ += static_cast<long double>(difference) * difference;
        // The first point is taken even when its difference is 0: bad rows may precede it, and the
        // index must lead to a compared point. Of equal magnitudes the earliest stays.
        if (count_ == 0 || std::fabs(difference) > largestMagnitude_) {
            largestMagnitude_ = std::fabs(difference);
            largest_ = at;
        }
        ++count_;
    }

    std::size_t count_ = 0;
    std::size_t agreeing_ = 0;
    std::array<std::size_t, 3> withoutOffset_{};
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
    // The largest difference is given without its sign, as the summary's wording |difference|
    // says.
    return {std::to_string(summary.count),
            text(summary.mean),
            text(summary.rms),
            text(std::fabs(largest.difference)),
            WithDecimal(largest.row.x, decimal),
            WithDecimal(largest.row.y, decimal)};
}

// The heading and the points both pass through here, so that their columns stay in step with or
// without the three offset columns.
void TableRow(std::string& table, char separator, const ComparedPointTexts& texts, bool offsets) {
    CsvRow row(table, separator);
    row.Text(texts.x).Text(texts.y).Text(texts.measured).Text(texts.theory).Text(texts.difference);
    if (offsets) row.Text(texts.offset).Text(texts.uncertainty).Text(texts.agrees);
}

std::string TableOf(const std::vector<const ComparedPoint*>& points, MeasurementNotation notation,
                    const ComparisonCsvWords& words, bool offsets = false) {
    const char separator = FieldSeparator(notation.dialect);
    std::string table;
    TableRow(table, separator,
             {words.x, words.y, words.measured, words.theory, words.difference, words.offset,
              words.uncertainty, words.agrees},
             offsets);
    for (const ComparedPoint* point : points)
        TableRow(table, separator, PointTexts(*point, notation.decimal), offsets);
    return table;
}

}  // namespace

TankExtentTexts TankExtent(const Field& field, long double scale, char decimal) {
    // Whole pixel counts need no division here. At a scale of 25, a length of 300 pixels becomes
    // 12 units.
    if (scale == 1) return {std::to_string(field.Length()), std::to_string(field.Height()), "1"};
    return {FloatText(field.Length() / scale, decimal), FloatText(field.Height() / scale, decimal),
            FloatText(scale, decimal)};
}

RowComparer::RowComparer(std::string_view text, const std::string& fileName, const Field& field,
                         long double scale, const PointChecks& checks)
    : reader_(text, fileName), fileName_(fileName), scale_(scale), field_(field), checks_(checks) {}

// Returns nothing only at the end of the text. A bad row comes back as a value, not an exception,
// so the caller may go on to the next one.
std::optional<ComparedRow> RowComparer::Next() {
    std::optional<MeasurementRowReading> reading = reader_.Next();
    if (!reading) return std::nullopt;
    // A row the reader rejects has no coordinates to report, so those texts stay empty.
    if (auto* error = std::get_if<MeasurementError>(&*reading))
        return RowError{RowFault::Unreadable, std::move(*error), {}, {}, {}};
    MeasurementRow& row = std::get<MeasurementRow>(*reading);
    // Copies the row's line and coordinates, so it may be called only before the row is moved into
    // the point below.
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
        // The difference is taken from the potential already rounded to double, which is the
        // theory the table lists. The unrounded potential is kept beside it for ShownTexts.
        theory = CheckedToDouble(potential);
        difference = CheckedDifference(row.measuredValue, theory);
    } catch (const EMathError& fault) {
        return fail(RowFault::FloatingPoint, MessageAtPoint(fault.Message(), row.x, row.y),
                    PointFaultOf(fault));
    } catch (const ENoPotential& fault) {
        return fail(RowFault::NoPotential, MessageAtPoint(fault.Message(), row.x, row.y),
                    PointFaultOf(fault));
    }
    ComparedPoint point;
    point.row = std::move(row);
    point.x = x;
    point.y = y;
    point.theory = theory;
    point.difference = difference;
    point.potential = potential;
    // Until an offset is worked out, the foot is the measured point itself, and it stays so if
    // that work faults.
    point.foot = {static_cast<double>(x), static_cast<double>(y)};
    if (checks_.Offsets()) AddOffsetAndUncertainty(point);
    return point;
}

// Works in pixels and stores in the file's unit. At 25 pixels to the unit, a gradient of 2 V per
// pixel becomes 50 V per unit, and an offset of 5 pixels becomes 0.2 units.
void RowComparer::AddOffsetAndUncertainty(ComparedPoint& point) const {
    const LinePoint at = point.foot;
    try {
        const FieldGradient gradient = field_.Gradient(at.x, at.y);
        point.fieldStrength =
            static_cast<double>(ToDouble(HypotOf(gradient.dVdx, gradient.dVdy)) * scale_);
        const LineOffset offset = OffsetAlongFieldLine(field_, at, point.row.measuredValue);
        if (offset.pixels) point.offset = static_cast<double>(*offset.pixels / scale_);
        point.noOffset = offset.reason;
        point.foot = offset.foot;
    } catch (const EMathError&) {
        // A fault while following the field line also discards a strength already computed. The
        // point keeps its theory and difference, so the row still counts as compared.
        point.fieldStrength = NAN;
    } catch (const ENoPotential&) {
        point.fieldStrength = NAN;
    }
    // After a fault no reason was stored, and NaN marks that case. Setting one here lets the tally
    // count the point under the right heading.
    if (!point.offset && std::isnan(point.fieldStrength)) point.noOffset = NoOffset::FieldVanishes;
    // Otherwise the uncertainty and the agreement stay unset, which the tally counts as not
    // agreeing and the table shows as empty cells.
    if (checks_.tolerances.Asked() && std::isfinite(point.fieldStrength)) {
        point.uncertainty =
            ReadingUncertainty(checks_.tolerances, point.row.measuredValue, point.fieldStrength);
        point.agrees = Agrees(point.difference, *point.uncertainty);
    }
}

namespace {

// Compares the rows to the text's end, or to the first bad row when `stopAtBadRow`.
TableComparison CompareRows(RowComparer& comparer, const std::string& fileName, long double scale,
                            bool stopAtBadRow, bool offsets) {
    TableComparison table{fileName, {}, scale, {}, {}};
    DifferenceTally tally;
    while (std::optional<ComparedRow> row = comparer.Next()) {
        const auto* point = std::get_if<ComparedPoint>(&*row);
        // The index is the one the row is about to take, so the tally must come before push_back.
        // Bad rows use up an index without being counted.
        if (point) tally.Add(*point, table.rows.size(), offsets);
        table.rows.push_back(std::move(*row));
        // The row has been moved by now; only whether the pointer is null still matters.
        if (!point && stopAtBadRow) break;
    }
    table.notation = comparer.Notation();
    table.summary = tally.Summary();
    return table;
}

}  // namespace

Comparison CompareMeasurements(std::string_view text, const std::string& fileName,
                               const Field& field, long double scale, const PointChecks& checks) {
    RowComparer comparer(text, fileName, field, scale, checks);
    TableComparison table = CompareRows(comparer, fileName, scale, true, checks.Offsets());
    // A text whose only row is bad is not empty here: it throws that row's own message in the loop
    // below.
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

// Unlike CompareMeasurements, returns a table even when no row could be compared, so check the
// summary's count before asking for SummaryTexts.
TableComparison CompareTableRows(std::string_view text, const std::string& fileName,
                                 const Field& field, long double scale, const PointChecks& checks) {
    RowComparer comparer(text, fileName, field, scale, checks);
    return CompareRows(comparer, fileName, scale, false, checks.Offsets());
}

namespace {

template <typename Write>
std::string OptionalText(const std::optional<double>& value, Write write) {
    // An unset value becomes an empty text and never reaches the writer.
    return value ? write(*value) : std::string();
}

}  // namespace

// The agreement has three states: "yes", "no", and empty where no uncertainty was worked out.
ComparedPointTexts PointTexts(const ComparedPoint& point, char decimal) {
    const auto shortest = [decimal](double value) { return ShortestText(value, decimal); };
    return {WithDecimal(point.row.x, decimal),
            WithDecimal(point.row.y, decimal),
            WithDecimal(point.row.measured, decimal),
            ShortestText(point.theory, decimal),
            ShortestText(point.difference, decimal),
            OptionalText(point.offset, shortest),
            OptionalText(point.uncertainty, shortest),
            point.agrees ? (*point.agrees ? "yes" : "no") : ""};
}

ComparedPointShown ShownTexts(const ComparedPoint& point, char decimal) {
    const auto text = [decimal](double value) { return FloatText(value, decimal); };
    // Starts from the unrounded potential, where PointTexts writes the theory rounded to double.
    return {FloatText(point.potential, decimal), FloatText(point.difference, decimal),
            OptionalText(point.offset, text), OptionalText(point.uncertainty, text)};
}

// The offset is a length, not a voltage, so it does not follow the digits shown for the
// potentials; the uncertainty does, like the difference.
ComparedPointShown ShownTexts(const ComparedPoint& point, const ShownValues& shown, char decimal) {
    return {
        shown.Text(point.potential, decimal), shown.DifferenceText(point.difference, decimal),
        OptionalText(point.offset, [decimal](double value) { return FloatText(value, decimal); }),
        OptionalText(point.uncertainty,
                     [&](double value) { return shown.DifferenceText(value, decimal); })};
}

DifferenceSummaryTexts SummaryTexts(const Comparison& comparison, char decimal) {
    // Needs at least one point, which CompareMeasurements ensures by throwing when there is none.
    return SummaryTexts(comparison.summary, comparison.points[comparison.summary.largest], decimal);
}

DifferenceSummaryTexts SummaryTexts(const TableComparison& table, char decimal) {
    // The index counts bad rows too. If no row was compared it stays 0, where there may be no row,
    // or a RowError on which std::get throws.
    return SummaryTexts(table.summary, std::get<ComparedPoint>(table.rows[table.summary.largest]),
                        decimal);
}

DifferenceSummaryTexts SummaryTexts(const TableComparison& table, const ShownValues& shown,
                                    char decimal) {
    return SummaryTexts(table.summary, std::get<ComparedPoint>(table.rows[table.summary.largest]),
                        decimal, &shown);
}

std::string ComparisonTable(const Comparison& comparison, bool offsets) {
    // The pointers borrow from the comparison, which outlives them within this call.
    std::vector<const ComparedPoint*> points;
    for (const ComparedPoint& point : comparison.points) points.push_back(&point);
    return TableOf(points, comparison.notation, {}, offsets);
}

std::string ComparisonTable(const TableComparison& table, MeasurementNotation notation,
                            const ComparisonCsvWords& words) {
    std::vector<const ComparedPoint*> points;
    // Bad rows are left out of the table, which here has just the five columns up to the
    // difference.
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

// One agreeing point of three, with one line ending at a conductor and one point in a vanishing
// field, gives "1 of 3 points agrees within their uncertainty; 2 points without an offset (1 end
// at a conductor, 1 where the field vanishes)".
std::string OffsetSummary(const DifferenceSummary& summary, bool uncertaintyAsked) {
    const auto points = [](std::size_t count) {
        return std::to_string(count) + (count == 1 ? " point" : " points");
    };
    std::string text;
    if (uncertaintyAsked)
        text = std::to_string(summary.agreeing) + " of " + points(summary.count) +
               (summary.agreeing == 1 ? " agrees" : " agree") + " within their uncertainty";
    const auto [conductor, insulator, vanishes] = summary.withoutOffset;
    const std::size_t without = conductor + insulator + vanishes;
    // When no uncertainty was asked for either, the result is an empty text.
    if (without == 0) return text;
    if (!text.empty()) text += "; ";
    text += points(without) + " without an offset (";
    std::string reasons;
    const auto reason = [&](std::size_t count, const char* words) {
        // Reasons that no point has are skipped, so that the list holds no zero counts.
        if (count == 0) return;
        if (!reasons.empty()) reasons += ", ";
        reasons += std::to_string(count) + " " + words;
    };
    reason(conductor, "end at a conductor");
    reason(insulator, "end at an insulator");
    reason(vanishes, "where the field vanishes");
    return text + reasons + ")";
}
