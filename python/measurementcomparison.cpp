/*
 * Compares measured points with a field and returns the result as a Python tuple type.
 * CompareMeasurementsOf runs the steps in order: the scale, the reading, the comparison, then the
 * copying into arrays. The reading needs the GIL because Python opens and reads the file; the
 * comparison runs without it, on C++ strings. Paths and file objects both pass through
 * ReadBounded, which holds them to the limit; text given directly does not.
 */
#include "measurementcomparison.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "comparison.h"
#include "coordinate.h"
#include "decimaltext.h"
#include "floatingpointscope.h"
#include "measurements.h"

namespace py = pybind11;

namespace {

// At most one byte past the limit is read, so that a device or an endless stream ends at
// once.
std::string ReadBounded(const py::object& file, const std::string& name) {
    py::object data = file.attr("read")(kMeasurementFileLimit + 1);
    // A file opened in text mode gives str, which is counted in characters; encoded, it can exceed
    // the limit in bytes although fewer characters were read, so the size is checked after this.
    if (py::isinstance<py::str>(data)) data = data.attr("encode")("utf-8");
    if (!py::isinstance<py::bytes>(data))
        throw py::type_error("the measurements' read() must give str or bytes, not " +
                             py::str(py::type::of(data).attr("__name__")).cast<std::string>());
    std::string text = data.cast<std::string>();
    if (text.size() > kMeasurementFileLimit)
        throw py::value_error(OversizedMeasurementsError(name).Message());
    return text;
}

std::string FileObjectName(const py::object& file) {
    const py::object name = py::getattr(file, "name", py::none());
    return py::isinstance<py::str>(name) ? name.cast<std::string>() : "<file>";
}

}  // namespace

MeasurementText ReadMeasurementText(const py::object& measurements,
                                    const std::optional<std::string>& text) {
    // Tests for presence, not content: text="" counts as given.
    if (text) {
        if (!measurements.is_none())
            throw py::type_error("compare takes the measurements or text=, not both");
        return {*text, "<text>"};
    }
    if (measurements.is_none())
        throw py::type_error("compare needs the measurements: a path, a file object or text=");
    // Asked before the path test. The object is read from where it stands and left open, as it
    // belongs to the caller.
    if (py::hasattr(measurements, "read"))
        return {ReadBounded(measurements, FileObjectName(measurements)),
                FileObjectName(measurements)};
    const py::module_ os = py::module_::import("os");
    if (!py::isinstance<py::str>(measurements) && !py::isinstance<py::bytes>(measurements) &&
        !py::hasattr(measurements, "__fspath__"))
        throw py::type_error(
            "measurements must be a path or a file object, not " +
            py::str(py::type::of(measurements).attr("__name__")).cast<std::string>());
    const std::string name = os.attr("fsdecode")(measurements).cast<std::string>();
    // Python opens the path, so that a missing file raises FileNotFoundError and so on.
    py::object file = py::module_::import("io").attr("open")(measurements, "rb");
    try {
        std::string read = ReadBounded(file, name);
        file.attr("close")();
        return {std::move(read), name};
    } catch (...) {
        file.attr("close")();
        throw;
    }
}

long double ScaleOf(double scale) {
    // Written with ! so that NaN, for which > is false, is refused too.
    if (!(scale > 0))
        throw py::value_error("scale must be above 0, not " +
                              py::str(py::float_(scale)).cast<std::string>());
    // The scale read as --scale reads its text.
    ProgramFloatingPoint state;
    return ReadCoordinate("scale", Coordinate{{}, scale}).value;
}

Comparison CompareMeasurementText(const MeasurementText& source, const Field& field,
                                  long double scale) {
    // Pure work on our own copies: other Python threads may run meanwhile.
    py::gil_scoped_release released;
    ProgramFloatingPoint state;
    try {
        return CompareMeasurements(source.text, source.name, field, scale);
    } catch (const std::runtime_error& failure) {
        // pybind11's value_error is a plain C++ exception until it reaches the binding, so it may
        // be thrown here; unwinding takes the GIL back first.
        throw py::value_error(failure.what());
    }
}

namespace {

// The coordinate as the table shows it, the double its text gives, as Python's float()
// of the table's field; one too small for a double is its rounding from extended.
double TableCoordinate(const std::string& text, long double value) {
    // Reading the text straight to double rounds once. Going through the extended value would
    // round twice and can differ in the last bit.
    return DecimalValue<double>(WithDecimal(text, '.'), '.').value_or(static_cast<double>(value));
}

py::array_t<double> ArrayOf(const std::vector<double>& values) {
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

}  // namespace

py::object CompareMeasurementsOf(const py::object& measurements,
                                 const std::optional<std::string>& text, const Field& field,
                                 double scale, const py::object& resultType) {
    // Comes first, so that a bad scale is reported before a file is opened.
    const long double extendedScale = ScaleOf(scale);
    const MeasurementText source = ReadMeasurementText(measurements, text);
    const Comparison comparison = CompareMeasurementText(source, field, extendedScale);
    std::vector<double> x, y, measured, theory, difference;
    for (const ComparedPoint& point : comparison.points) {
        x.push_back(TableCoordinate(point.row.x, point.row.xValue));
        y.push_back(TableCoordinate(point.row.y, point.row.yValue));
        measured.push_back(point.row.measuredValue);
        theory.push_back(point.theory);
        difference.push_back(point.difference);
    }
    // An index into the points, good for the columns too because they were filled in the same
    // order; there must be at least one point.
    const std::size_t largest = comparison.summary.largest;
    // The order must be that of the Comparison tuple's fields, as they are passed by position.
    // largest is a size: a difference of -0.5 counts as 0.5.
    return resultType(ArrayOf(x), ArrayOf(y), ArrayOf(measured), ArrayOf(theory),
                      ArrayOf(difference), comparison.points.size(),
                      static_cast<double>(comparison.summary.mean),
                      static_cast<double>(comparison.summary.rms), std::fabs(difference[largest]),
                      py::make_tuple(x[largest], y[largest]));
}
