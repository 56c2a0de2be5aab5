// The Python module quavelin: the field model's potential, map and colour bands for
// NumPy. It converts arguments and results and holds no arithmetic of its own.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bandcolor.h"
#include "colorchannels.h"
#include "coordinate.h"
#include "defaulttexts.h"
#include "docstrings.h"
#include "figurefunction.h"
#include "figurelines.h"
#include "floatfaults.h"
#include "floatingpointscope.h"
#include "layoutsolve.h"
#include "measurementcomparison.h"
#include "measurements.h"
#include "numberfields.h"
#include "numbertext.h"
#include "pointanswers.h"
#include "pointfault.h"
#include "potential.h"
#include "potentialmap.h"
#include "probeanswer.h"
#include "seriesfield.h"
#include "tankarguments.h"
#include "tankinput.h"
#include "tanklines.h"

namespace py = pybind11;

namespace {

// Takes 64-bit integers so that a side or term count beyond 32 bits reaches the checks and their
// ValueError; with int parameters pybind11 itself would refuse it with TypeError.
double Potential(std::int64_t length, std::int64_t height, double v1, double v2, double v3,
                 double v4, const Coordinate& x, const Coordinate& y, std::int64_t terms) {
    // The tank is checked in a statement of its own, so with a bad tank and a bad term count the
    // tank is reported.
    const TTankInput input = TankFromArguments(length, height, v1, v2, v3, v4);
    // The field is a temporary; it lives until the end of this statement, which covers the whole
    // evaluation of the point.
    return PotentialOfField(SeriesFieldOf(input, CheckedTerms(terms)), x, y);
}

// Takes the same steps as Potential but ends in ProbeTextOfField, which gives text instead of a
// double. The two must keep the same arguments, since their docstrings share one parameters text.
std::string ProbeText(std::int64_t length, std::int64_t height, double v1, double v2, double v3,
                      double v4, const Coordinate& x, const Coordinate& y, std::int64_t terms) {
    const TTankInput input = TankFromArguments(length, height, v1, v2, v3, v4);
    return ProbeTextOfField(SeriesFieldOf(input, CheckedTerms(terms)), x, y);
}

py::array_t<double> PotentialMapOf(std::int64_t length, std::int64_t height, double v1, double v2,
                                   double v3, double v4, std::int64_t terms,
                                   const std::string& engine, std::optional<std::int64_t> threads) {
    const TTankInput input = TankFromArguments(length, height, v1, v2, v3, v4);
    // The checks are arguments of one call, so they are done before the map is begun, in an order
    // C++ leaves open.
    return PotentialMap(input, EngineNamed(engine), CheckedTerms(terms), CheckedThreads(threads));
}

// c_style and forcecast make pybind11 convert lists, integers and strided or Fortran-ordered
// arrays to one contiguous block of doubles in row order, which the single running pointer below
// relies on.
py::array_t<std::uint8_t> BandColors(
    const py::array_t<double, py::array::c_style | py::array::forcecast>& values, double vmax) {
    CheckedFinite("vmax", vmax);
    // The result has the input's shape with an axis of length 3 added at the end: (2, 4) becomes
    // (2, 4, 3), and a single number, with no axes, becomes (3,).
    std::vector<py::ssize_t> shape(values.shape(), values.shape() + values.ndim());
    shape.push_back(3);
    py::array_t<std::uint8_t> colors(shape);
    // Both pointers are taken while the GIL is held, so that the loop can run without it and call
    // nothing of Python's.
    const double* value = values.data();
    std::uint8_t* channel = colors.mutable_data();
    {
        py::gil_scoped_release released;
        ProgramFloatingPoint state;
        const double bandWidth = BandWidth(vmax);
        // size() counts the elements over all axes, so one loop serves any shape, and an empty
        // array makes no pass. Three channels are written per value, which fills the last axis.
        for (py::ssize_t i = 0; i < values.size(); ++i) {
            // With vmax 100 the width is 10. The value 99 lies in 90 <= 99 < 100, the tenth band,
            // and gets teal, (0, 128, 128); 0 gets white.
            const ColorValue color = BandColor(value[i], bandWidth);
            *channel++ = RedOf(color);
            *channel++ = GreenOf(color);
            *channel++ = BlueOf(color);
        }
    }
    return colors;
}

py::list LinesOf(std::int64_t length, std::int64_t height, double v1, double v2, double v3,
                 double v4, const std::optional<std::vector<double>>& levels, double vmax,
                 std::int64_t fieldLines, std::int64_t terms, const std::string& engine,
                 std::optional<std::int64_t> threads, const py::object& lineType) {
    TTankInput input = TankFromArguments(length, height, v1, v2, v3, v4);
    // TankFromArguments takes no vmax, so the top of the scale is set here, before TankLines
    // derives the default levels from it: 100 gives a width of 10 and band edges 10, 20, ..., 90.
    input.VMax = CheckedFinite("vmax", vmax);
    // No levels is passed on as nullopt, which asks for the defaults; an empty list goes to
    // CheckedLevels as a list of its own.
    return TankLines(input, levels ? std::optional(CheckedLevels(*levels)) : std::nullopt,
                     CheckedInRange("field_lines", fieldLines, 0, kMaxFieldLines),
                     EngineNamed(engine), CheckedTerms(terms), CheckedThreads(threads), lineType);
}

// Holds the rule of the axes for the whole module: y runs downwards, so v1 at y = 0 is the top
// plate. The other docstrings name the plates but do not repeat this.
constexpr char kModuleDoc[] = R"doc(Electrostatic potential in a tank walled by four plates.

The potential inside the rectangle 0 <= x <= length, 0 <= y <= height (pixels of the
drawing area, y downwards) whose walls are plates at v1 (top, y = 0), v2 (right,
x = length), v3 (bottom, y = height) and v4 (left, x = 0): the Fourier series of
Laplace's equation, evaluated in 80-bit extended precision exactly as the Quavelin
window and quavelin-map evaluate it.

A tray with electrodes and insulators inside, laid out as quavelin-map's layouts, is read
by Layout and solved by solve(), whose Solution answers as the functions above.

A floating-point fault of the series raises ZeroDivisionError, FloatingPointError
(invalid operation) or OverflowError, with the program's message and the point, e.g.
"Floating point division by zero at (0, 0)" for a tank of height 0.
)doc";

// Shared by potential and probe_text, which take the same arguments.
constexpr char kPointParametersDoc[] = R"doc(
Parameters
----------
length, height : int
    Size of the tank in pixels (32-bit integers).
v1, v2, v3, v4 : float
    Voltages of the top, right, bottom and left plates.
x, y : float
    The point, in pixels; also outside the tank, where the series gives its periodic
    continuation. Whole numbers (int, numpy integers; 32-bit) give exactly the map's
    value there. A real number is read as quavelin-map reads a measured point: its
    shortest text ("72.5"), in extended precision, so that the value equals the theory
    of ``quavelin-map --compare`` at that point.
terms : int, optional
    Number of harmonics summed, 1 to 1000 (@DEFAULT_TERMS@, the window's, by default).
)doc";

// Separate from the parameters because each docstring puts its own Returns section between the
// two.
constexpr char kPointRaisesDoc[] = R"doc(
Raises
------
ZeroDivisionError, FloatingPointError, OverflowError
    A fault of the series (e.g. height 0, or a side more than about 72.3 times the
    other); the message names the point, each coordinate as its shortest text.
ValueError
    An argument out of range, or a voltage or coordinate that is not finite.
)doc";

// FillDefaults is applied to the finished text, so that it also gets the @...@ marks inside the
// shared parameters. The second example shows a real coordinate, which takes the
// extended-precision reading.
const std::string kPotentialDoc = FillDefaults(
    std::string("Potential at one point, rounded to a float.\n") + kPointParametersDoc + R"doc(
Returns
-------
float
    The series' extended-precision value rounded to double, as a map stores it.
)doc" +
    kPointRaisesDoc + R"doc(
Examples
--------
>>> quavelin.potential(150, 150, 100, 0, 0, 100, 10, 10)
99.0276159455423
>>> quavelin.potential(150, 150, 100, 0, 0, 100, 72.5, 3.25)
97.5165503296884
)doc");

// The example prints the same 15 digits as potential's for that point, here in quotes because the
// result is a str.
const std::string kProbeTextDoc = FillDefaults(
    std::string("Potential at one point as the window's probe shows it.\n") + kPointParametersDoc +
    R"doc(
Returns
-------
str
    The series' extended-precision value with at most 15 significant digits, always
    with "." as the decimal separator.
)doc" +
    kPointRaisesDoc + R"doc(
Examples
--------
>>> quavelin.probe_text(150, 150, 100, 0, 0, 100, 10, 10)
'99.0276159455423'
)doc");

// The shape (151, 151) comes from sides of 150 px with a point at both ends. v[10, 10] equals what
// potential gives at (10, 10); the index is [y, x], so for a point with x other than y the two
// numbers change places. ValueError follows directly on kSweepFaultsDoc, which therefore must end
// its own line.
const std::string kPotentialMapDoc =
    FillDefaults(std::string(R"doc(Potential at every grid point of the tank.

Parameters
----------
length, height : int
    Size of the tank in pixels (32-bit integers). A negative side gives an empty map.
v1, v2, v3, v4 : float
    Voltages of the top, right, bottom and left plates.
terms : int, optional
    Number of harmonics summed, 1 to 1000 (@DEFAULT_TERMS@ by default).
engine : {"fast", "literal"}, optional
    "fast" (the default) shares the factors of the series between points;
    "literal" evaluates the series afresh at every point. Both give the same bits.
)doc") + kThreadsParameterDoc +
                 R"doc(
Returns
-------
numpy.ndarray
    float64 array of shape (height + 1, length + 1), indexed [y, x], holding exactly
    the doubles that ``quavelin-map --csv`` writes.

Raises
------
)doc" + kSweepFaultsDoc +
                 R"doc(ValueError
    An argument out of range, a voltage that is not finite, or an unknown engine.
KeyboardInterrupt
    Ctrl+C during the sweep, which runs without the GIL.

Examples
--------
>>> v = quavelin.potential_map(150, 150, 100, 0, 0, 100)
>>> v.shape, v[10, 10]
((151, 151), 99.0276159455423)
)doc");

// The bands are closed below and open above: with vmax 100 the value 10 is in the second band,
// red, and 100 is outside and white.
constexpr char kBandColorsDoc[] = R"doc(Colours of the ten bands for potentials.

The range 0 to vmax is cut into ten bands of width N = vmax / 10, coloured green,
red, blue, aqua, black, gray, olive, maroon, fuchsia and teal from the bottom up;
band k holds (k - 1) N <= value < k N, except that 0 itself is white, like every
value outside the range, NaN, and every value when vmax <= 0.

Parameters
----------
values : array_like
    Potentials, of any shape; converted to float64.
vmax : float
    Top of the colour scale.

Returns
-------
numpy.ndarray
    uint8 array of shape values.shape + (3,) holding red, green and blue.

Raises
------
ValueError
    vmax is not finite.

Examples
--------
>>> quavelin.band_colors([5.0, 99.0, 0.0], 100)
array([[  0, 128,   0],
       [  0, 128, 128],
       [255, 255, 255]], dtype=uint8)
)doc";

constexpr char kLineDoc[] = R"doc(One line of a tank: an equipotential or a field line.

Attributes
----------
kind : str
    "equipotential" or "field".
value : float
    The equipotential's level in volts, or the potential where the field line starts.
number : int
    Names the line within its set, from 1: the field lines follow the equipotentials.
points : numpy.ndarray
    float64 array of shape (n, 2): the vertices' x and y in tank pixels, in order along
    the line.
)doc";

const std::string kLinesDoc =
    FillDefaults(std::string(R"doc(Equipotentials and field lines of the tank.

The lines that ``quavelin-map --lines`` writes, with the same doubles: first the
equipotentials, level by level, then the field lines of E = -grad V. The true potential
has no extremum inside the tank, so each side of its lines touches a plate beyond the
level on that side. A piece of a level without that, made by the truncated series' 0 at
a corner point or its ringing about a plate's voltage, is left out, so a level at a
plate's voltage is drawn once, where it leaves the plate; pieces that the ringing parts
where it dips past the level at a plate are one line, joined along that plate.

Parameters
----------
length, height : int
    Size of the tank in pixels (32-bit integers). A negative side gives no line.
v1, v2, v3, v4 : float
    Voltages of the top, right, bottom and left plates.
levels : sequence of float, optional
    The equipotentials' levels in volts; by default the band edges N, 2N, ..., 9N
    (N = vmax / 10) that lie strictly between the lowest and the highest plate
    voltage.
vmax : float, optional
    Top of the colour scale, which sets the default levels (@DEFAULT_VMAX@ by default).
field_lines : int, optional
    How many field lines, 0 to 1000 (@DEFAULT_FIELD_LINES@ by default); they start 1 px inside the
    plates where the field enters, at equal steps along it, leaving out a tenth of the
    shorter side at each corner and stretches taking in less than a tenth of the mean.
terms : int, optional
    Number of harmonics summed, 1 to 1000 (@DEFAULT_TERMS@ by default).
engine : {"fast", "literal"}, optional
    How the map under the equipotentials is swept; both give the same bits.
)doc") + kThreadsParameterDoc +
                 R"doc(
Returns
-------
list of Line
    Each line's kind, value, number and points (an (n, 2) array of x, y).

Raises
------
)doc" + kSweepFaultsDoc +
                 R"doc(ValueError
    An argument out of range, or a voltage or level that is not finite.
KeyboardInterrupt
    Ctrl+C during the map's sweep.

Examples
--------
>>> found = quavelin.lines(150, 150, 100, 0, 0, 100, levels=[50], field_lines=2)
>>> [(line.kind, line.number) for line in found]
[('equipotential', 1), ('field', 2), ('field', 3)]
)doc");

// Solution.compare() returns this type too; there theory is the solution's potential, not the
// series' value.
constexpr char kComparisonDoc[] =
    R"doc(Measured points against the series, as quavelin-map --compare gives them.

Attributes
----------
x, y : numpy.ndarray
    float64: the points' coordinates in the file's unit, in the file's order.
measured, theory, difference : numpy.ndarray
    float64: the measured volts, the series' value there and measured - theory, the
    doubles of the table that ``quavelin-map --compare`` prints.
count : int
    The number of points.
mean, rms : float
    The mean and the root mean square of the differences.
largest : float
    The largest |difference|, at the first point that has it.
largest_at : tuple of float
    That point's x and y.
)doc";

// The example checks by hand: 99 measured less 98.27109632 in theory is 0.72890368. Its \n reaches
// the docstring as a backslash and an n, because a raw string does not turn it into a line break.
const std::string kCompareDoc = FillDefaults(
    R"doc(Compares points measured in a lab tank with the series.

The measurements are read and compared by the functions behind ``quavelin-map
--compare``, with the same numbers: one row x,y,measured volts per line, comma-separated
with "." decimals, semicolon-separated with "," decimals, or tab-separated with either, an
optional header, "#" comment lines, quoted fields, a byte-order mark and any line ends.

Parameters
----------
measurements : str, bytes, os.PathLike or file object, optional
    A path to the file, or a file opened in text or binary mode (read from where it
    stands). Not with ``text``.
length, height : int
    Size of the tank in pixels (@DEFAULT_LENGTH@ by @DEFAULT_HEIGHT@ by default).
v1, v2, v3, v4 : float
    Voltages of the top, right, bottom and left plates (@DEFAULT_V1@, @DEFAULT_V2@, @DEFAULT_V3@, @DEFAULT_V4@ by default).
text : str, optional
    The measurements themselves, in place of a file.
scale : float, optional
    Tank pixels per unit of the file's coordinates, above 0 (@DEFAULT_SCALE@ by default): 5 for a
    tank measured in centimetres and mapped at 5 px per cm.
terms : int, optional
    Number of harmonics summed, 1 to 1000 (@DEFAULT_TERMS@ by default).

Returns
-------
Comparison
    The table as arrays x, y, measured, theory and difference, and the summary count,
    mean, rms, largest and largest_at.

Raises
------
ValueError
    A row that does not parse, a point outside the tank or a floating-point fault at a
    point, the message naming the file (or "<text>") and the line as quavelin-map's
    does; a file larger than the limit, )doc" +
    MeasurementFileLimitText() +
    R"doc(; a scale or voltage that is not finite, or
    an argument out of range.
TypeError
    Both or neither of measurements and text.
OSError
    A path that cannot be opened or read.

Examples
--------
>>> result = quavelin.compare(text="x,y,V\n2,2,99\n")
>>> result.theory, result.difference
(array([98.27109632]), array([0.72890368]))
>>> result.count, result.largest_at
(1, (2.0, 2.0))
)doc");

}  // namespace

PYBIND11_MODULE(quavelin, module) {
    // Sets the state of the importing thread and leaves it set. Later calls may come from other
    // threads, each with its own state, which is why BandColors sets it again for its loop.
    InitFloatingPointUnit();
    module.doc() = kModuleDoc;
    module.attr("__version__") = QUAVELIN_VERSION;
    // The constant also serves as the default in the signatures below, so both change together.
    module.attr("DEFAULT_TERMS") = kDefaultTerms;
    module.attr("MAX_TERMS") = kMaxTerms;

    // kw_only() lets eight arguments be given by position; a ninth raises TypeError, and terms has
    // to be named.
    module.def("potential", &Potential, kPotentialDoc.c_str(), py::arg("length"), py::arg("height"),
               py::arg("v1"), py::arg("v2"), py::arg("v3"), py::arg("v4"), py::arg("x"),
               py::arg("y"), py::kw_only(), py::arg("terms") = kDefaultTerms);
    module.def("probe_text", &ProbeText, kProbeTextDoc.c_str(), py::arg("length"),
               py::arg("height"), py::arg("v1"), py::arg("v2"), py::arg("v3"), py::arg("v4"),
               py::arg("x"), py::arg("y"), py::kw_only(), py::arg("terms") = kDefaultTerms);
    module.def("potential_map", &PotentialMapOf, kPotentialMapDoc.c_str(), py::arg("length"),
               py::arg("height"), py::arg("v1"), py::arg("v2"), py::arg("v3"), py::arg("v4"),
               py::kw_only(), py::arg("terms") = kDefaultTerms, py::arg("engine") = "fast",
               py::arg("threads") = py::none());
    // vmax has no default, unlike in lines(), so the caller has to give the scale.
    module.def("band_colors", &BandColors, kBandColorsDoc, py::arg("values"), py::arg("vmax"));

    // Made once per import; the same class object serves lines() here and, through the module
    // attribute, Solution.lines().
    py::object lineType =
        py::module_::import("collections").attr("namedtuple")("Line", "kind value number points");
    // namedtuple would otherwise take the module name from the frame that calls it. pickle looks a
    // class up by module and name, so both this and the attribute quavelin.Line are needed.
    lineType.attr("__module__") = "quavelin";
    lineType.attr("__doc__") = kLineDoc;
    module.attr("Line") = lineType;
    // The lambda stands between because LinesOf needs the Line class, which is no argument of
    // lines(). It is captured by value, which keeps a reference to the class as long as the
    // function exists.
    module.def(
        "lines",
        [lineType](std::int64_t length, std::int64_t height, double v1, double v2, double v3,
                   double v4, const std::optional<std::vector<double>>& levels, double vmax,
                   std::int64_t fieldLines, std::int64_t terms, const std::string& engine,
                   std::optional<std::int64_t> threads) {
            return LinesOf(length, height, v1, v2, v3, v4, levels, vmax, fieldLines, terms, engine,
                           threads, lineType);
        },
        kLinesDoc.c_str(), py::arg("length"), py::arg("height"), py::arg("v1"), py::arg("v2"),
        py::arg("v3"), py::arg("v4"), py::kw_only(), py::arg("levels") = py::none(),
        py::arg("vmax") = kDefaultTank.VMax, py::arg("field_lines") = kDefaultFieldLines,
        py::arg("terms") = kDefaultTerms, py::arg("engine") = "fast",
        py::arg("threads") = py::none());

    // The field order is a contract with CompareMeasurementsOf, which passes its results by
    // position: five arrays, count, mean, rms, largest, largest_at.
    py::object comparisonType =
        py::module_::import("collections")
            .attr("namedtuple")("Comparison",
                                "x y measured theory difference count mean rms largest largest_at");
    // Needed for pickling, as for Line.
    comparisonType.attr("__module__") = "quavelin";
    comparisonType.attr("__doc__") = kComparisonDoc;
    module.attr("Comparison") = comparisonType;
    module.attr("MEASUREMENT_FILE_LIMIT") = kMeasurementFileLimit;
    // Every parameter has a default, so compare(text=...) alone uses the default tank; that
    // neither or both sources were given is found later, by ReadMeasurementText.
    module.def(
        "compare",
        [comparisonType](const py::object& measurements, std::int64_t length, std::int64_t height,
                         double v1, double v2, double v3, double v4,
                         const std::optional<std::string>& text, double scale, std::int64_t terms) {
            // The tank and the terms are checked while the arguments are evaluated, so they are
            // reported before the scale is looked at or a file opened. The temporary field lives
            // until the call returns.
            return CompareMeasurementsOf(
                measurements, text,
                SeriesFieldOf(TankFromArguments(length, height, v1, v2, v3, v4),
                              CheckedTerms(terms)),
                scale, comparisonType);
        },
        kCompareDoc.c_str(), py::arg("measurements") = py::none(),
        py::arg("length") = kDefaultTank.Length, py::arg("height") = kDefaultTank.Height,
        py::arg("v1") = kDefaultTank.V1, py::arg("v2") = kDefaultTank.V2,
        py::arg("v3") = kDefaultTank.V3, py::arg("v4") = kDefaultTank.V4, py::kw_only(),
        py::arg("text") = py::none(), py::arg("scale") = kDefaultScale,
        py::arg("terms") = kDefaultTerms);
    AddFigure(module);
    // Must stay below the lines that set Line and Comparison, because it reads both attributes.
    AddLayouts(module);
}
