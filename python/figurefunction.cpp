/*
 * Draws a tank's field, its lines and any measured points as an SVG, PDF or PNG file, returned to
 * Python as bytes. Figure builds the field from Python's arguments and hands it to FieldFigure,
 * which takes any Field. FieldFigure checks its plain arguments first, then passes one grid to the
 * line tracing and on to the drawing. Measurements are Python objects, so they are read while the
 * GIL is held; the rendering comes after them and runs without it.
 */
#include "figurefunction.h"

#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "comparison.h"
#include "defaulttexts.h"
#include "docstrings.h"
#include "figure.h"
#include "figurelines.h"
#include "figurerender.h"
#include "floatingpointscope.h"
#include "mathfaults.h"
#include "measurementcomparison.h"
#include "measurements.h"
#include "numberfields.h"
#include "pointfault.h"
#include "potential.h"
#include "potentialgrid.h"
#include "tankarguments.h"
#include "tanklines.h"

namespace py = pybind11;

namespace {

// The match is exact, so "SVG" is refused. The message quotes the name as Python's repr, which
// keeps stray spaces and control characters visible.
FigureFormat FormatNamed(const std::string& name) {
    if (name == "svg") return FigureFormat::Svg;
    if (name == "pdf") return FigureFormat::Pdf;
    if (name == "png") return FigureFormat::Png;
    throw py::value_error("format must be 'svg', 'pdf' or 'png', not " +
                          py::repr(py::str(name)).cast<std::string>());
}

// The measured points against the field, as --compare places them.
std::vector<FigureMeasurement> MeasuredPoints(const py::object& measurements, const Field& field,
                                              long double extendedScale) {
    const Comparison comparison = CompareMeasurementText(
        ReadMeasurementText(measurements, std::nullopt), field, extendedScale);
    std::vector<FigureMeasurement> points;
    // Positions become doubles only here, once the comparison at the extended scale is done.
    for (const ComparedPoint& point : comparison.points)
        points.push_back(
            {static_cast<double>(point.x), static_cast<double>(point.y), point.difference});
    return points;
}

py::bytes Figure(std::int64_t length, std::int64_t height, double v1, double v2, double v3,
                 double v4, const std::string& format,
                 const std::optional<std::vector<double>>& levels, std::int64_t fieldLines,
                 std::int64_t terms, std::optional<double> vmax, const py::object& measurements,
                 double scale) {
    // The tank is checked first, then vmax, then terms, and FieldFigure's own checks follow; with
    // several bad arguments, the first in this order is the one reported.
    const TTankInput input = TankFromArguments(length, height, v1, v2, v3, v4);
    // FieldFigure takes vmax as a plain double and does not check it, so None is replaced and a
    // value that is not finite refused before the call.
    const double checkedVmax = vmax ? CheckedFinite("vmax", *vmax) : kDefaultTank.VMax;
    return FieldFigure(SeriesFieldOf(input, CheckedTerms(terms)), format, levels, fieldLines,
                       checkedVmax, measurements, scale);
}

// The first piece is made a std::string because two character arrays cannot be joined with +. The
// shared faults paragraph goes in right after the "Raises" rule, so it must begin with an
// exception's name and end with a line break.
const std::string kFigureDoc =
    FillDefaults(std::string(R"doc(The tank's lab figure, as quavelin-map draws it.

The band map framed by the plates and their voltages, the equipotentials labelled in
volts, the field lines of E = -grad V with arrows, the band legend and a caption that
counts the lines drawn; with measurements, the measured points marked by the sign and
size of their difference, and a scale bar in their unit. The lines are those of lines():
a piece of a level whose sides do not each touch a plate beyond the level on that side,
made by the truncated series' 0 at a corner point or its ringing about a plate's voltage,
is left out, so a level at a plate's voltage is drawn once, where it leaves the plate,
and pieces that the ringing parts at a plate are one line, joined along it. The field
lines start 1 px inside the plates where the field
enters, at equal steps along it, leaving out a tenth of the shorter side at each corner,
where the field is singular, and end where they leave or where the field vanishes.

Parameters
----------
length, height : int
    Size of the tank in pixels (32-bit integers); the tank must have a point.
v1, v2, v3, v4 : float
    Voltages of the top, right, bottom and left plates.
format : {"svg", "pdf", "png"}, optional
    "svg" (the default): one unit per tank pixel, as ``quavelin-map --svg``; "pdf": one
    A4 page, portrait or landscape as the figure's shape suits, filling its width or
    height within 15 mm margins, labels 9 pt high, as ``--pdf``; "png": that page as a
    picture at 300 dpi, as ``--figure-png``.
levels : sequence of float, optional
    The equipotentials' levels in volts; by default the band edges N, 2N, ..., 9N
    (N = vmax / 10) that lie strictly between the lowest and the highest plate voltage.
field_lines : int, optional
    How many field lines, 0 to 1000 (@DEFAULT_FIELD_LINES@ by default).
terms : int, optional
    Number of harmonics summed, 1 to 1000 (@DEFAULT_TERMS@ by default).
vmax : float, optional
    Top of the colour scale: ten bands of width N = vmax / 10; None (the default) takes
    quavelin-map's 100.
measurements : str, os.PathLike, file object or None, optional
    Points measured in a lab tank, read as ``quavelin-map --compare`` reads them: x, y,
    measured volts per row, comma-separated with "." decimals, semicolon-separated with
    "," decimals or tab-separated with either, an optional header, "#" starting a comment
    line. A file object's read() may give bytes or str.
scale : float, optional
    The measurements' coordinates are in a unit of scale tank pixels (@DEFAULT_SCALE@ by default), as
    ``quavelin-map --scale``.

Returns
-------
bytes
    The SVG, PDF or PNG file: quavelin-map's bytes for the same tank, apart from the
    identifiers that cairo numbers anew in every process.

Raises
------
)doc") + kSweepFaultsDoc +
                 R"doc(ValueError
    An argument out of range; a voltage, level, vmax or scale that is not finite; a
    scale not above 0; an unknown format; a tank without points; or measurements that
    do not read, or that hold a point outside the tank ("name:line: reason").
TypeError
    measurements is neither a path, a file object nor None.
OSError
    The measurements file cannot be opened or read.
KeyboardInterrupt
    Ctrl+C during the map's sweep.

Examples
--------
>>> svg = quavelin.figure(150, 150, 100, 0, 0, 100)
>>> svg[:5]
b'<?xml'
)doc");

}  // namespace

py::bytes FieldFigure(const Field& field, const std::string& format,
                      const std::optional<std::vector<double>>& levels, std::int64_t fieldLines,
                      double vmax, const py::object& measurements, double scale) {
    // The format, levels, line count and scale are checked before the grid is built, so a misspelt
    // format fails at once instead of after the tracing. Errors in the measurements come only
    // after the tracing.
    const FigureFormat figureFormat = FormatNamed(format);
    // None stays nullopt, so the tracing can tell the default levels from a list that was given
    // empty.
    const std::optional<std::vector<double>> checkedLevels =
        levels ? std::optional(CheckedLevels(*levels)) : std::nullopt;
    const int lineCount = CheckedInRange("field_lines", fieldLines, 0, kMaxFieldLines);
    // Checked even when there are no measurements, so a bad scale is refused in every call.
    const long double extendedScale = ScaleOf(CheckedFinite("scale", scale));
    if (field.PointGrid().Empty())
        throw py::value_error("the map has no points and a figure cannot be empty");

    PotentialGrid grid(field);
    // The threads are one per core, since figure has no threads argument.
    const std::vector<TankLine> lines =
        TraceLinesWithoutGil(field, grid, checkedLevels, vmax, lineCount, MachineThreads());
    // The empty list and the scale 1 stand when no measurements are given.
    FigureContent content{field, grid, lines, vmax, EnglishFigureWords(), {}, 1};
    if (!measurements.is_none()) {
        // This reads a Python object, perhaps by calling a file's read(), so it has to come before
        // the GIL is released.
        content.measurements = MeasuredPoints(measurements, field, extendedScale);
        content.measurementScale = scale;
    }
    // Declared outside the block so that the result outlives it.
    std::string bytes;
    {
        py::gil_scoped_release released;
        // Locals are destroyed in reverse order, so this scope ends before the GIL is taken back.
        // Nothing in the block may touch a Python object.
        ProgramFloatingPoint state;
        // Only SVG takes the screen layout; PDF and PNG share the paper one, so a change to that
        // layout shows in both.
        bytes = RenderFigure(
            DescribeFigure(content, figureFormat == FigureFormat::Svg ? FigurePage::Screen
                                                                      : FigurePage::Paper),
            figureFormat);
    }
    // Making the Python object needs the GIL, held again here. It is bytes and not str because PDF
    // and PNG data is not text.
    return py::bytes(bytes);
}

void AddFigure(py::module_& module) {
    // pybind11 pairs these names with Figure's parameters by position, so both lists must keep the
    // same order: swapping v1 and v2 here would still compile and exchange the plates. The
    // arguments after kw_only can be given only by name.
    module.def("figure", &Figure, kFigureDoc.c_str(), py::arg("length"), py::arg("height"),
               py::arg("v1"), py::arg("v2"), py::arg("v3"), py::arg("v4"), py::kw_only(),
               py::arg("format") = "svg", py::arg("levels") = py::none(),
               py::arg("field_lines") = kDefaultFieldLines, py::arg("terms") = kDefaultTerms,
               py::arg("vmax") = py::none(), py::arg("measurements") = py::none(),
               py::arg("scale") = kDefaultScale);
}
