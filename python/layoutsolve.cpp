/*
 * Reads a layout from JSON text, a file or a preset name, solves it, and lets Python question the
 * solution. Whatever the source, the layout passes through Read, which turns a reader's problem
 * into ValueError, so a Layout object holds one that parsed. Solve then works from the kept source
 * and pairs the solved field with a copy of the layout. The solution's methods hand that field to
 * functions that take a field, several of them shared with the four-plate tank. AddLayouts needs
 * Line and Comparison in the module beforehand.
 */
#include "layoutsolve.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "docstrings.h"
#include "figurefunction.h"
#include "figurelines.h"
#include "floatingpointscope.h"
#include "layoutfile.h"
#include "layoutpresets.h"
#include "measurementcomparison.h"
#include "measurements.h"
#include "numberfields.h"
#include "pointanswers.h"
#include "potentialmap.h"
#include "solvedlayout.h"
#include "tankarguments.h"
#include "tanklines.h"

namespace py = pybind11;

namespace {

// A layout read, with where it comes from, for solve() to solve.
struct NamedLayout {
    // Kept beside the parsed layout because Solve starts from the source again and takes its name
    // for the error messages.
    LayoutSource source;
    ElectrodeLayout layout;
};

// Parses the source and gives back the pair, or throws ValueError. It makes Python objects for the
// preset message, so the GIL must be held.
NamedLayout Read(LayoutSource source) {
    std::variant<ElectrodeLayout, LayoutProblem> read = ReadLayoutFrom(source);
    if (const auto* problem = std::get_if<LayoutProblem>(&read)) {
        // The reader's message serves for each problem but an unknown preset, whose message is put
        // together below because it quotes the name as Python would and lists the valid ones.
        if (problem->kind != LayoutProblemKind::UnknownPreset)
            throw py::value_error(LayoutProblemMessage(*problem, source.name));
        // The separator goes before each name but the first: from "a" and "b" the string grows as
        // "a", then "a, b".
        std::string names;
        for (std::string_view known : PresetNames())
            names += (names.empty() ? "" : ", ") + std::string(known);
        // repr() puts quotes round the name and escapes control characters, so an empty name shows
        // as ''.
        throw py::value_error("no preset is named " +
                              py::repr(py::str(source.name)).cast<std::string>() +
                              "; the presets are " + names);
    }
    // The problem case has thrown by now, so the variant holds a layout and std::get cannot fail.
    // The source is moved only here, after the messages above have used its name.
    return {std::move(source), std::get<ElectrodeLayout>(std::move(read))};
}

// Python opens and reads the file, so that a missing one raises FileNotFoundError; a byte
// past the limit is enough for the reader to refuse it.
NamedLayout LayoutOfFile(const py::object& path) {
    // fsdecode turns str, bytes or a PathLike into the name for messages and raises TypeError for
    // anything else. It comes before open, which would take an int as a file descriptor.
    const std::string name = py::module_::import("os").attr("fsdecode")(path).cast<std::string>();
    // Binary mode hands the reader the file's own bytes; text mode would decode them in Python and
    // change line ends first.
    py::object file = py::module_::import("io").attr("open")(path, "rb");
    py::object data;
    try {
        data = file.attr("read")(kLayoutFileLimit + 1);
    } catch (...) {
        // Closes the file at once instead of leaving that to the object's destruction, then lets
        // the error of read() go on to the caller.
        file.attr("close")();
        throw;
    }
    // Closed before parsing, so a layout that Read refuses does not leave the file open.
    file.attr("close")();
    return Read({LayoutSource::Kind::File, name, data.cast<std::string>()});
}

// A solution as Python holds it: shared by the copies that Python's objects make.
struct HeldSolution {
    SolvedLayout solved;
    // A copy of the layout solved, so the Python Layout may be dropped while the solution is in
    // use.
    NamedLayout layout;
    const ElectrodeField& Field() const { return *solved.field; }
};

HeldSolution Solve(const NamedLayout& layout) {
    LayoutAnswer answer;
    {
        // Until this block ends no Python object may be touched. That is why the answer is a C++
        // value declared outside and looked at afterwards.
        py::gil_scoped_release released;
        // Built after the GIL's release, so destroyed before the GIL is taken back: the caller's
        // floating-point state is in place again when Python code can run in this thread.
        ProgramFloatingPoint state;
        answer = SolveLayoutFrom(layout.source);
    }
    // A layout that parses can still have no solution, for example when touching conductors are
    // fixed at 10 V and 0 V.
    if (const auto* problem = std::get_if<LayoutProblem>(&answer))
        throw py::value_error(LayoutProblemMessage(*problem, layout.source.name));
    return {std::get<SolvedLayout>(std::move(answer)), layout};
}

// Fills a new array at each call, so a caller who writes into it does not change the solution.
// Entry i belongs to electrode i of the layout.
py::array_t<double> ElectrodeVolts(const ElectrodeField& field) {
    py::array_t<double> volts(
        static_cast<py::ssize_t>(field.Solution().Layout().electrodes.size()));
    for (py::ssize_t i = 0; i < volts.size(); ++i)
        volts.mutable_at(i) = field.ElectrodeVolts(static_cast<std::size_t>(i));
    return volts;
}

// None stays empty and leaves the choice of levels to the callee. An empty list is not None: it is
// passed to CheckedLevels like a full one and does not bring back the defaults.
std::optional<std::vector<double>> OptionalLevels(
    const std::optional<std::vector<double>>& levels) {
    return levels ? std::optional(CheckedLevels(*levels)) : std::nullopt;
}

// A layout's colour scale, as quavelin-map's: by default up to its highest fixed voltage,
// which fills the ten bands of a tray's supply, unless that is not above 0.
double LayoutVmax(const SolvedLayout& solved, std::optional<double> vmax) {
    return vmax ? CheckedFinite("vmax", *vmax) : solved.vmax;
}

constexpr char kLayoutDoc[] =
    R"doc(A lab tray: a tank whose walls are plates or insulating, with electrodes
and insulators inside, as a layout's JSON describes it.

``Layout(text)`` reads the JSON text itself; ``Layout.from_file(path)`` a file and
``Layout.preset(name)`` one of the kits' trays named in ``PRESETS``. The JSON is that of
``quavelin-map --layout``:

    {"tank": [300, 200],
     "walls": {"top": "insulating", "right": 0, "bottom": "insulating", "left": 10},
     "electrodes": [{"shape": "disc", "centre": [150, 100], "radius": 8, "volts": 10}],
     "insulators": [{"shape": "rectangle", "from": [10, 10], "to": [30, 20]}]}

Parameters
----------
text : str
    The layout's JSON.

Attributes
----------
name : str
    What messages call the layout: "<text>", the file's path or the preset's name.
length, height : int
    The tank's size in pixels.

Raises
------
ValueError
    A layout that does not read, with quavelin-map's message after the layout's name:
    "<text>:1:2: JSON syntax error", "<text>: electrode 2 (disc): radius 0.5 is under
    1 px".

Examples
--------
>>> layout = quavelin.Layout.preset("coaxial")
>>> layout.length, layout.height
(200, 200)
)doc";

// The limit is written out here, where compare() gets its own from MeasurementFileLimitText(); a
// change to kLayoutFileLimit needs a change to this text.
constexpr char kFromFileDoc[] = R"doc(Reads a layout from its JSON file.

Parameters
----------
path : str, bytes or os.PathLike
    The file, at most 1 MiB.

Returns
-------
Layout

Raises
------
ValueError
    A layout that does not read, the message naming the path as quavelin-map's does.
OSError
    A path that cannot be opened or read.
)doc";

constexpr char kPresetDoc[] = R"doc(One of the trays of the lab kits' sheets.

Parameters
----------
name : str
    One of ``PRESETS``, as ``quavelin-map --preset`` takes it.

Returns
-------
Layout

Raises
------
ValueError
    No preset has that name.
)doc";

constexpr char kToJsonDoc[] = R"doc(The layout's JSON, as ``quavelin-map --print-layout`` prints it.

Returns
-------
str
    One electrode or insulator a line, each number in its shortest form; read back, the
    same layout.
)doc";

// The example's shape follows from the tank: 200 by 200 px with a point at both ends of each side
// makes 201 by 201 points.
constexpr char kSolveDoc[] = R"doc(Solves Laplace's equation in the layout's tank.

The potential on the grid points 1 px apart, with the electrodes' curved and slanted
edges and the insulators' zero normal current to second order, and each floating
conductor at the voltage that lets no net current into it. The solve runs without the
GIL.

Parameters
----------
layout : Layout

Returns
-------
Solution

Raises
------
ValueError
    A layout without a solution, with quavelin-map's message: "<text>: a short circuit:
    electrode 1 (bar) at 10 V and the left wall at 0 V are one conductor", an electrode
    wholly outside the tank, or no wall or electrode that fixes the potential.

Examples
--------
>>> solution = quavelin.solve(quavelin.Layout.preset("coaxial"))
>>> solution.potential_map().shape
(201, 201)
)doc";

constexpr char kSolutionDoc[] = R"doc(The solved potential of a layout, made by ``solve``.

Its methods answer as the four-plate tank's functions of the same names, with the same
arguments but the tank's, and as ``quavelin-map --layout`` (or ``--preset``) does.

Attributes
----------
layout : Layout
    The layout solved.
electrode_volts : numpy.ndarray
    float64, one per electrode in the layout's order: its voltage, the one it takes from
    a fixed electrode it touches, or for a floating one the voltage solved; NaN for a
    floating conductor in a region that nothing fixes.
)doc";

// Shared by potential and probe_text. The leading line break, after the one that ends each
// summary, makes the blank line a docstring needs there.
constexpr char kLayoutPointDoc[] = R"doc(
Parameters
----------
x, y : float
    The point, in tank pixels. Whole numbers (int, numpy integers) give exactly the map's
    value there; a real number is read as quavelin-map reads a measured point, its
    shortest text in extended precision. Between the grid points the solution is
    interpolated; inside an electrode it is the electrode's voltage.

Raises
------
ValueError
    A point inside an insulator or where nothing fixes the potential, with
    quavelin-map's message naming the point.
)doc";

const std::string kLayoutPotentialDoc =
    std::string("Potential at one point, rounded to a float.\n") + kLayoutPointDoc + R"doc(
Returns
-------
float
)doc";

const std::string kLayoutProbeTextDoc =
    std::string("Potential at one point as quavelin-map --probe writes it.\n") + kLayoutPointDoc +
    R"doc(
Returns
-------
str
    At most 15 significant digits, with "." as the decimal separator.
)doc";

const std::string kLayoutPotentialMapDoc = std::string(
                                               R"doc(Potential at every grid point of the tank.

Parameters
----------
)doc") + kThreadsParameterDoc + R"doc(
Returns
-------
numpy.ndarray
    float64 array of shape (height + 1, length + 1), indexed [y, x], holding the values
    that ``quavelin-map --csv`` writes: the solution, an electrode's voltage on and inside
    it, and NaN inside an insulator and where nothing fixes the potential (an empty field
    in the CSV).

Raises
------
KeyboardInterrupt
    Ctrl+C during the sweep, which runs without the GIL.
)doc";

// For the tray in Layout's docstring, with 10 V the highest and 0 V the lowest fixed voltage, N is
// 1 V and the default levels are 1, 2, ..., 9 V; 0 and 10 V are not strictly between.
const std::string kLayoutLinesDoc = std::string(R"doc(Equipotentials and field lines of the layout.

The lines that ``quavelin-map --lines`` writes for the layout, with the same doubles:
first the equipotentials, level by level, found on the interpolated solution, then the
field lines of E = -grad V, which start where the current leaves the conductors and end
on a conductor, at an insulator or where the potential is undefined.

Parameters
----------
levels : sequence of float, optional
    The equipotentials' levels in volts; by default the band edges N, 2N, ..., 9N
    (N = vmax / 10) that lie strictly between the lowest and the highest fixed voltage.
vmax : float, optional
    Top of the colour scale, which sets the default levels; by default the layout's
    highest fixed voltage.
field_lines : int, optional
    How many field lines, 0 to 1000 (12 by default).
)doc") + kThreadsParameterDoc + R"doc(
Returns
-------
list of Line
    Each line's kind, value, number and points (an (n, 2) array of x, y).

Raises
------
ValueError
    An argument out of range, or a level or vmax that is not finite.
)doc";

const std::string kLayoutCompareDoc =
    R"doc(Compares points measured in a lab tray with the solution.

As ``quavelin-map --compare`` with the layout, and as compare() for the four-plate tank:
the theory at each point is the solution's potential there.

Parameters
----------
measurements : str, bytes, os.PathLike or file object, optional
    A path to the file, or a file opened in text or binary mode. Not with ``text``.
text : str, optional
    The measurements themselves, in place of a file.
scale : float, optional
    Tank pixels per unit of the file's coordinates, above 0 (1 by default).

Returns
-------
Comparison

Raises
------
ValueError
    A row that does not parse, a point outside the tank, inside an insulator or where
    nothing fixes the potential, the message naming the file (or "<text>") and the line;
    a file larger than the limit, )doc" +
    MeasurementFileLimitText() + R"doc(; a scale
    that is not finite.
TypeError
    Both or neither of measurements and text.
OSError
    A path that cannot be opened or read.
)doc";

const std::string kLayoutFigureDoc = R"doc(The layout's lab figure, as quavelin-map draws it.

The band map with every electrode drawn in its shape and labelled with its voltage (a
floating one with its solved voltage), the insulators marked, the plate walls with their
voltages, the equipotentials and field lines of lines(), the band legend and a caption
naming the layout; with measurements, the measured points marked as figure() marks them.

Parameters
----------
format : {"svg", "pdf", "png"}, optional
    "svg" (the default), "pdf" or "png", as figure().
levels : sequence of float, optional
    The equipotentials' levels; by default the band edges between the fixed voltages.
field_lines : int, optional
    How many field lines, 0 to 1000 (12 by default).
vmax : float, optional
    Top of the colour scale; by default the layout's highest fixed voltage.
measurements : str, os.PathLike, file object or None, optional
    Points measured in the tray, read as compare() reads them.
scale : float, optional
    The measurements' coordinates are in a unit of scale tank pixels (1 by default).

Returns
-------
bytes
    The SVG, PDF or PNG file: quavelin-map's bytes for the same layout, apart from the
    identifiers that cairo numbers anew in every process.

Raises
------
ValueError
    An argument out of range or not finite, an unknown format, or measurements that do
    not read or hold a point without a potential.
TypeError
    measurements is neither a path, a file object nor None.
OSError
    The measurements file cannot be opened or read.
)doc";

}  // namespace

void AddLayouts(py::module_& module) {
    // A new tuple's slots are empty until set, so the loop fills them all before the module gets
    // the tuple. The order is that of PresetNames().
    py::tuple presets(PresetNames().size());
    for (std::size_t i = 0; i < PresetNames().size(); ++i)
        presets[i] = py::str(std::string(PresetNames()[i]));
    module.attr("PRESETS") = presets;
    module.attr("LAYOUT_FILE_LIMIT") = kLayoutFileLimit;

    // Registered before Solution and solve, whose signatures name it: pybind11 writes the Python
    // name of a type into a docstring only if the type is known by then.
    py::class_<NamedLayout>(module, "Layout", kLayoutDoc)
        .def(py::init([](const std::string& text) {
                 return Read({LayoutSource::Kind::Text, "<text>", text});
             }),
             py::arg("text"))
        .def_static("from_file", &LayoutOfFile, kFromFileDoc, py::arg("path"))
        .def_static(
            "preset",
            [](const std::string& name) {
                // The third member, which holds the JSON for the other two kinds, stays empty: the
                // name is all that picks a preset.
                return Read({LayoutSource::Kind::Preset, name, {}});
            },
            kPresetDoc, py::arg("name"))
        .def(
            "to_json", [](const NamedLayout& layout) { return WriteLayout(layout.layout); },
            kToJsonDoc)
        .def_property_readonly("name", [](const NamedLayout& layout) { return layout.source.name; })
        .def_property_readonly("length",
                               [](const NamedLayout& layout) { return layout.layout.length; })
        .def_property_readonly("height",
                               [](const NamedLayout& layout) { return layout.layout.height; })
        .def("__repr__", [](const NamedLayout& layout) {
            return "<quavelin.Layout " + py::repr(py::str(layout.source.name)).cast<std::string>() +
                   ">";
        });

    // Fetched once and captured by value in the methods below. Each lambda then holds its own
    // reference, so assigning another object to quavelin.Line later changes no result. An absent
    // name raises AttributeError here, which makes the import fail.
    const py::object lineType = module.attr("Line");
    const py::object comparisonType = module.attr("Comparison");
    // There is no py::init, so Python gets a Solution from solve() and cannot build one without a
    // field.
    py::class_<HeldSolution>(module, "Solution", kSolutionDoc)
        .def_property_readonly("layout", [](const HeldSolution& solved) { return solved.layout; })
        .def_property_readonly(
            "electrode_volts",
            [](const HeldSolution& solved) { return ElectrodeVolts(solved.Field()); })
        .def(
            "potential",
            [](const HeldSolution& solved, const Coordinate& x, const Coordinate& y) {
                return PotentialOfField(solved.Field(), x, y);
            },
            kLayoutPotentialDoc.c_str(), py::arg("x"), py::arg("y"))
        .def(
            "probe_text",
            [](const HeldSolution& solved, const Coordinate& x, const Coordinate& y) {
                return ProbeTextOfField(solved.Field(), x, y);
            },
            kLayoutProbeTextDoc.c_str(), py::arg("x"), py::arg("y"))
        .def(
            "potential_map",
            [](const HeldSolution& solved, std::optional<std::int64_t> threads) {
                // CheckedThreads runs before PotentialMap is entered, so a bad thread count is
                // reported before any sweeping. None arrives as an empty optional for it to
                // resolve.
                return PotentialMap(solved.Field(), CheckedThreads(threads));
            },
            kLayoutPotentialMapDoc.c_str(), py::kw_only(), py::arg("threads") = py::none())
        .def(
            "lines",
            [lineType](const HeldSolution& solved, const std::optional<std::vector<double>>& levels,
                       std::optional<double> vmax, std::int64_t fieldLines,
                       std::optional<std::int64_t> threads) {
                // All the checks are arguments of the call, so they finish before a line is
                // traced. C++ leaves their order open: with two bad arguments, either may be the
                // one reported.
                return FieldLines(solved.Field(), OptionalLevels(levels),
                                  LayoutVmax(solved.solved, vmax),
                                  CheckedInRange("field_lines", fieldLines, 0, kMaxFieldLines),
                                  CheckedThreads(threads), lineType);
            },
            kLayoutLinesDoc.c_str(), py::kw_only(), py::arg("levels") = py::none(),
            py::arg("vmax") = py::none(), py::arg("field_lines") = kDefaultFieldLines,
            py::arg("threads") = py::none())
        .def(
            "compare",
            [comparisonType](const HeldSolution& solved, const py::object& measurements,
                             const std::optional<std::string>& text, double scale) {
                return CompareMeasurementsOf(measurements, text, solved.Field(), scale,
                                             comparisonType);
            },
            kLayoutCompareDoc.c_str(), py::arg("measurements") = py::none(), py::kw_only(),
            py::arg("text") = py::none(), py::arg("scale") = kDefaultScale)
        .def(
            "figure",
            [](const HeldSolution& solved, const std::string& format,
               const std::optional<std::vector<double>>& levels, std::int64_t fieldLines,
               std::optional<double> vmax, const py::object& measurements, double scale) {
                // The levels go on unchecked because FieldFigure checks them itself. vmax is
                // resolved here, since FieldFigure takes a plain number and is not given the
                // layout's default.
                return FieldFigure(solved.Field(), format, levels, fieldLines,
                                   LayoutVmax(solved.solved, vmax), measurements, scale);
            },
            kLayoutFigureDoc.c_str(), py::kw_only(), py::arg("format") = "svg",
            py::arg("levels") = py::none(), py::arg("field_lines") = kDefaultFieldLines,
            py::arg("vmax") = py::none(), py::arg("measurements") = py::none(),
            py::arg("scale") = kDefaultScale);

    module.def("solve", &Solve, kSolveDoc, py::arg("layout"));
}
