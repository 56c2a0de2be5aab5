#include "comparison.h"

#include <cmath>
#include <stdexcept>

#include "csvrows.h"
#include "mapsweep.h"
#include "mathfaults.h"
#include "numbertext.h"
#include "tankseries.h"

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

std::string OutsideTank(const MeasurementRow& row, const TTankInput& input, long double scale,
                        char decimal) {
    std::string reason = "the point (" + row.x + ", " + row.y + ") lies outside the tank (0 to ";
    if (scale == 1)
        return reason + std::to_string(input.Length) + " by 0 to " + std::to_string(input.Height) +
               " pixels)";
    return reason + FloatText(input.Length / scale, decimal) + " by 0 to " +
           FloatText(input.Height / scale, decimal) + " in the file's unit at --scale " +
           FloatText(scale, '.') + ")";
}

// A finite value rounded to a double that cannot hold it: the overflow a store to double
// raises, found from the values rather than the status flags.
double OverflowChecked(long double exact, double rounded) {
    if (std::isinf(rounded) && std::isfinite(exact)) throw EOverflow();
    return rounded;
}

// measured - theory, rounded once to double; beyond a double it is an overflow.
double Difference(double measured, double theory) {
    const long double exact = static_cast<long double>(measured) - theory;
    return OverflowChecked(exact, measured - theory);
}

}  // namespace

Comparison CompareMeasurements(const MeasurementTable& table, const std::string& fileName,
                               const TTankInput& input, int terms, long double scale) {
    Comparison comparison{fileName, table.dialect, scale, {}, 0, 0, 0};
    const char decimal = DecimalSeparator(table.dialect);
    const TankSeries series(input, terms);
    for (const MeasurementRow& row : table.rows) {
        const auto fail = [&](const std::string& reason) {
            return std::runtime_error(MeasurementError{fileName, row.line, reason}.Message());
        };
        const long double x = InPixels(row.xValue, scale), y = InPixels(row.yValue, scale);
        if (!InsideTank(input, x, y)) throw fail(OutsideTank(row, input, scale, decimal));
        try {
            const double theory = CheckedToDouble(series.Potential(Extended(x), Extended(y)));
            comparison.points.push_back({row, x, y, theory, Difference(row.measuredValue, theory)});
        } catch (const EMathError& fault) {
            throw fail(MessageAtPoint(fault.Message(), row.x, row.y));
        }
    }
    long double sum = 0, sumOfSquares = 0;
    for (std::size_t i = 0; i < comparison.points.size(); ++i) {
        const long double difference = comparison.points[i].difference;
        sum += difference;
        sumOfSquares += difference * difference;
        if (std::fabs(difference) > std::fabs(comparison.points[comparison.largest].difference))
            comparison.largest = i;
    }
    const auto count = static_cast<long double>(comparison.points.size());
    comparison.meanDifference = sum / count;
    comparison.rmsDifference = std::sqrt(sumOfSquares / count);
    return comparison;
}

std::string ComparisonTable(const Comparison& comparison) {
    const char separator = FieldSeparator(comparison.dialect);
    const char decimal = DecimalSeparator(comparison.dialect);
    std::string table;
    CsvRow(table, separator, decimal)
        .Text("x")
        .Text("y")
        .Text("measured")
        .Text("theory")
        .Text("difference");
    for (const ComparedPoint& point : comparison.points)
        CsvRow(table, separator, decimal)
            .Text(point.row.x)
            .Text(point.row.y)
            .Text(point.row.measured)
            .Number(point.theory)
            .Number(point.difference);
    return table;
}

std::string ComparisonSummary(const Comparison& comparison) {
    const char decimal = DecimalSeparator(comparison.dialect);
    const std::size_t count = comparison.points.size();
    const ComparedPoint& largest = comparison.points[comparison.largest];
    return std::to_string(count) + (count == 1 ? " point" : " points") + ", mean difference " +
           FloatText(comparison.meanDifference, decimal) + " V, RMS difference " +
           FloatText(comparison.rmsDifference, decimal) + " V, largest |difference| " +
           FloatText(std::fabs(largest.difference), decimal) + " V at (" + largest.row.x + ", " +
           largest.row.y + ")";
}
