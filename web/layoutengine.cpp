// The page's layouts of electrodes: the presets, a layout's JSON read and solved, and its
// problems as kinds with their values for the page to word (web/site/words.js).
#include "layoutengine.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "jsarrays.h"
#include "layoutfile.h"
#include "layoutpresets.h"
#include "solvedlayout.h"

using emscripten::val;

namespace {

// One part of a conductor that a layout's error names: an electrode (`electrode` its place
// from 1, with its shape) or a wall (`wall` "top", ...), with its fixed volts (NaN: none).
struct PageLayoutPart {
    int electrode = 0;
    std::string shape;
    std::string wall;
    double volts = std::numeric_limits<double>::quiet_NaN();
};

// Why a layout gives no map: kind, and the values that its words name.
struct PageLayoutProblem {
    std::string kind;
    std::string section;
    int number = 0;
    std::string shape;
    std::string key;
    std::string expected;
    double value = 0;
    double other = 0;
    int line = 0;
    int column = 0;
    int count = 0;
    PageLayoutPart first;
    PageLayoutPart second;
};

PageLayoutProblem ProblemOf(const LayoutFileError& error) {
    PageLayoutProblem problem;
    problem.kind = std::string(LayoutFaultName(error.fault));
    problem.section = std::string(LayoutSectionName(error.place.section));
    problem.number = static_cast<int>(error.place.number);
    problem.shape = error.place.shape;
    problem.key = error.key;
    problem.expected = std::string(LayoutValueKindName(error.expected));
    problem.value = error.value;
    problem.other = error.other;
    problem.line = error.line;
    problem.column = error.column;
    problem.count = static_cast<int>(error.count);
    return problem;
}

PageLayoutPart PartOf(const ConductorPartName& part) {
    PageLayoutPart page;
    page.electrode = static_cast<int>(part.electrode);
    page.shape = part.shape;
    if (part.wall) page.wall = std::string(WallSideName(*part.wall));
    if (part.volts) page.volts = *part.volts;
    return page;
}

PageLayoutProblem ProblemOf(const LayoutProblem& problem) {
    PageLayoutProblem page;
    switch (problem.kind) {
        case LayoutProblemKind::Reading:
            return ProblemOf(problem.reading);
        case LayoutProblemKind::ShortCircuit:
            page.kind = "shortCircuit";
            page.first = PartOf(problem.parts.at(0));
            page.second = PartOf(problem.parts.at(1));
            break;
        case LayoutProblemKind::NothingFixesPotential:
            page.kind = "nothingFixesPotential";
            break;
        case LayoutProblemKind::SolveDidNotConverge:
            page.kind = "solveDidNotConverge";
            break;
        case LayoutProblemKind::UnknownPreset:
            page.kind = "unknownPreset";
            break;
    }
    return page;
}

// The worker's layout solved, or handed on by the worker that solved it, under the id
// that the page's tank of it holds: its fields are built from it, never read again.
struct HeldLayout {
    double id = 0;
    SolvedLayout solved;
};
HeldLayout held;
double lastId = 0;

SolveAccuracy AccuracyOf(bool preview) {
    return preview ? SolveAccuracy::Preview : SolveAccuracy::Full;
}

void Hold(SolvedLayout solved) {
    if (held.solved.field != solved.field) held = {++lastId, std::move(solved)};
}

// A layout's JSON text read, not solved: {problem, layout: its JSON as quavelin-map
// --print-layout writes it}, the problem null or the layout "".
val CheckPageLayout(const std::string& text) {
    val result = val::object();
    result.set("problem", val::null());
    result.set("layout", std::string());
    LayoutReading reading = ReadLayout(text);
    if (const auto* error = std::get_if<LayoutFileError>(&reading))
        result.set("problem", ProblemOf(*error));
    else
        result.set("layout", WriteLayout(std::get<ElectrodeLayout>(reading)));
    return result;
}

// A layout's JSON text read and solved: {problem, tank, solution} where the tank is the
// page's tank with {solved: the id of the solution held, layout: its JSON as
// quavelin-map --print-layout writes it, name, length, height, vmax: the colour scale's
// default top, bandWidth: its bands' width, unit: the tray's {name, pixels} ({"px", 1}
// when it names none), electrodeVolts: each electrode's solved volts, preview: whether it
// is solved to a preview's accuracy (the steps of a drag)}, or null with the problem; and
// the solution {nodes, conductorVolts} as Float64Arrays, for the other workers
// (UsePageLayoutSolution).
val ReadPageLayout(const std::string& text, const std::string& name, bool preview) {
    val result = val::object();
    result.set("problem", val::null());
    result.set("tank", val::null());
    LayoutAnswer answer = SolveLayoutFrom({LayoutSource::Kind::Text, name, text},
                                          AccuracyOf(preview), held.id ? &held.solved : nullptr);
    if (const auto* problem = std::get_if<LayoutProblem>(&answer)) {
        result.set("problem", ProblemOf(*problem));
        return result;
    }
    Hold(std::get<SolvedLayout>(std::move(answer)));
    const SolvedLayout& solved = held.solved;
    val tank = val::object();
    tank.set("solved", held.id);
    tank.set("layout", solved.written);
    tank.set("name", name);
    tank.set("length", solved.Layout().length);
    tank.set("height", solved.Layout().height);
    tank.set("vmax", solved.vmax);
    tank.set("bandWidth", solved.bandWidth);
    val unit = val::object();
    unit.set("name", solved.unit.name);
    unit.set("pixels", solved.unit.pixels);
    tank.set("unit", unit);
    val volts = val::array();
    for (std::size_t i = 0; i < solved.Layout().electrodes.size(); ++i)
        volts.call<void>("push", solved.field->ElectrodeVolts(i));
    tank.set("electrodeVolts", volts);
    tank.set("preview", solved.Accuracy() == SolveAccuracy::Preview);
    result.set("tank", tank);
    val solution = val::object();
    solution.set("nodes", TypedArrayOf(solved.field->Solution().NodePotentials()));
    solution.set("conductorVolts", TypedArrayOf(solved.field->Solution().ConductorVolts()));
    result.set("solution", solution);
    return result;
}

// The solution of a layout's tank (as ReadPageLayout answered it) that another worker
// solved: {nodes, conductorVolts} as its ReadPageLayout gave them. The worker holds it
// under the tank's id, so that the fields of that tank are built from it.
void UsePageLayoutSolution(const val& tank, const val& solution) {
    // The page hands on a solution only to a worker that does not hold it: workers number
    // their solutions apart, so an id alone does not tell.
    const double id = tank["solved"].as<double>();
    LayoutAnswer answer =
        SolvedLayoutOfNodes({LayoutSource::Kind::Text, tank["name"].as<std::string>(),
                             tank["layout"].as<std::string>()},
                            NumbersOf(solution["nodes"]), NumbersOf(solution["conductorVolts"]),
                            AccuracyOf(tank["preview"].as<bool>()));
    if (auto* solved = std::get_if<SolvedLayout>(&answer)) {
        held = {id, std::move(*solved)};
        lastId = std::max(lastId, id);
    }
}

// The presets by name, each its JSON as quavelin-map --preset NAME --print-layout prints it.
val PresetLayouts() {
    val presets = val::array();
    for (const std::string_view name : PresetNames()) {
        val preset = val::object();
        preset.set("name", std::string(name));
        preset.set("layout", WriteLayout(*PresetLayout(name)));
        presets.call<void>("push", preset);
    }
    return presets;
}

}  // namespace

std::shared_ptr<const Field> HeldLayoutField(double id) {
    if (held.id != id) throw std::runtime_error("the layout's solution is not held");
    return held.solved.field;
}

EMSCRIPTEN_BINDINGS(quavelin_layouts) {
    emscripten::value_object<PageLayoutPart>("PageLayoutPart")
        .field("electrode", &PageLayoutPart::electrode)
        .field("shape", &PageLayoutPart::shape)
        .field("wall", &PageLayoutPart::wall)
        .field("volts", &PageLayoutPart::volts);
    emscripten::value_object<PageLayoutProblem>("PageLayoutProblem")
        .field("kind", &PageLayoutProblem::kind)
        .field("section", &PageLayoutProblem::section)
        .field("number", &PageLayoutProblem::number)
        .field("shape", &PageLayoutProblem::shape)
        .field("key", &PageLayoutProblem::key)
        .field("expected", &PageLayoutProblem::expected)
        .field("value", &PageLayoutProblem::value)
        .field("other", &PageLayoutProblem::other)
        .field("line", &PageLayoutProblem::line)
        .field("column", &PageLayoutProblem::column)
        .field("count", &PageLayoutProblem::count)
        .field("first", &PageLayoutProblem::first)
        .field("second", &PageLayoutProblem::second);
    emscripten::function("readLayout", &ReadPageLayout);
    emscripten::function("checkLayout", &CheckPageLayout);
    emscripten::function("useLayoutSolution", &UsePageLayoutSolution);
    emscripten::function("presetLayouts", &PresetLayouts);
}
