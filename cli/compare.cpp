#include "compare.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "conversions.h"
#include "exceptions.h"
#include "floatfaults.h"
#include "tankseries.h"

namespace {

std::runtime_error ReadError(const std::string& path, int error) {
    return std::runtime_error("cannot read '" + path + "': " + std::strerror(error));
}

std::string ReadWholeFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ReadError(path, errno);
    std::string text;
    char buffer[65536];
    while (true) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            close(fd);
            throw ReadError(path, error);
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return text;
}

// The file's coordinate in tank pixels. A product within the rounding of the reading
// and the product itself of an integer is that grid point, so that 0.6 cm at 25 px per
// cm is the map's pixel 15.
long double InPixels(long double coordinate, long double scale) {
    const long double scaled = coordinate * scale;
    if (!std::isfinite(scaled)) return scaled;
    const long double nearest = std::nearbyint(scaled);
    return std::fabs(scaled - nearest) <= std::fabs(nearest) * 0x1p-61L ? nearest : scaled;
}

bool InsideTank(long double x, long double y, const TTankInput& input) {
    return x >= 0 && x <= input.Length && y >= 0 && y <= input.Height;
}

std::string OutsideTank(const MeasurementRow& row, const TTankInput& input, long double scale,
                        char decimal) {
    std::string reason = "the point (" + row.x + ", " + row.y + ") lies outside the tank (0 to ";
    if (scale == 1)
        return reason + std::to_string(input.Length) + " by 0 to " + std::to_string(input.Height) +
               " pixels)";
    return reason + FloatToStr(input.Length / scale, decimal) + " by 0 to " +
           FloatToStr(input.Height / scale, decimal) + " in the file's unit at --scale " +
           FloatToStr(scale, '.') + ")";
}

// measured - theory, rounded once to double; beyond a double it is an overflow.
double Difference(double measured, double theory) {
    const double difference = measured - theory;
    if (std::isinf(difference) && std::isfinite(measured) && std::isfinite(theory)) {
        RaiseFloatFault(FloatFault::Overflow);
    }
    return difference;
}

// The shortest text that reads back to the same double, with the file's separator.
std::string ShortestText(double value, char decimal) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string result(text, end);
    if (const std::size_t point = result.find('.'); point != std::string::npos)
        result[point] = decimal;
    return result;
}

}  // namespace

Comparison CompareMeasurements(const MapOptions& options) {
    const std::string text = ReadWholeFile(options.comparePath);
    const MeasurementReading reading = ReadMeasurements(text, options.comparePath);
    if (const auto* error = std::get_if<MeasurementError>(&reading))
        throw std::runtime_error(error->Message());
    return CompareMeasurements(std::get<MeasurementTable>(reading), options.comparePath,
                               options.input, options.terms, options.scale);
}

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
        if (!InsideTank(x, y, input)) throw fail(OutsideTank(row, input, scale, decimal));
        try {
            const double theory = CheckedToDouble(series.Potential(x, y));
            comparison.points.push_back({row, x, y, theory, Difference(row.measuredValue, theory)});
        } catch (const EMathError& fault) {
            throw fail(MessageAtPoint(fault, row.x, row.y));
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

void PrintComparisonTable(const Comparison& comparison, std::ostream& out) {
    const char separator = FieldSeparator(comparison.dialect);
    const char decimal = DecimalSeparator(comparison.dialect);
    out << "x" << separator << "y" << separator << "measured" << separator << "theory" << separator
        << "difference\n";
    for (const ComparedPoint& point : comparison.points)
        out << point.row.x << separator << point.row.y << separator << point.row.measured
            << separator << ShortestText(point.theory, decimal) << separator
            << ShortestText(point.difference, decimal) << '\n';
}

void PrintComparisonSummary(const Comparison& comparison, std::ostream& err) {
    const char decimal = DecimalSeparator(comparison.dialect);
    const std::size_t count = comparison.points.size();
    const ComparedPoint& largest = comparison.points[comparison.largest];
    err << count << (count == 1 ? " point" : " points") << ", mean difference "
        << FloatToStr(comparison.meanDifference, decimal) << " V, RMS difference "
        << FloatToStr(comparison.rmsDifference, decimal) << " V, largest |difference| "
        << FloatToStr(std::fabs(largest.difference), decimal) << " V at (" << largest.row.x << ", "
        << largest.row.y << ")\n";
}
