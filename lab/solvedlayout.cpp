#include "solvedlayout.h"

#include <utility>

#include "bandcolor.h"
#include "layoutpresets.h"
#include "numbertext.h"
#include "tankinput.h"

namespace {

// How the figure's caption names the layout: a file by its name without its folders.
std::string CaptionOf(const LayoutSource& source) {
    if (source.kind != LayoutSource::Kind::File) return source.name;
    const std::size_t slash = source.name.rfind('/');
    return slash == std::string::npos ? source.name : source.name.substr(slash + 1);
}

// The top of a layout's colour scale unless one is given: its highest fixed voltage, so
// that a tray's 0 to 10 V supply fills the ten bands, or the window's where none is above 0.
double DefaultVMax(const Field& field) {
    const double highest = field.Voltages().highest;
    return highest > 0 ? highest : kDefaultVMax;
}

SolvedLayout Shown(std::shared_ptr<const ElectrodeField> field, std::string written) {
    SolvedLayout solved;
    solved.vmax = DefaultVMax(*field);
    solved.bandWidth = BandWidth(solved.vmax);
    solved.unit = field->Solution().Layout().unit.value_or(TrayUnit{"px", 1});
    solved.written = std::move(written);
    solved.field = std::move(field);
    return solved;
}

// "electrode 2 (disc) at 10 V", "the left wall at 0 V".
std::string PartText(const ConductorPartName& part) {
    std::string text;
    if (part.wall)
        text = "the " + std::string(WallSideName(*part.wall)) + " wall";
    else
        text = "electrode " + std::to_string(part.electrode) + " (" + part.shape + ")";
    if (part.volts) text += " at " + ShortestText(*part.volts) + " V";
    return text;
}

}  // namespace

ConductorPartName NameOfPart(const LayoutPart& part, const ElectrodeLayout& layout) {
    ConductorPartName name;
    if (const int* index = std::get_if<int>(&part)) {
        const Electrode& electrode = layout.electrodes.at(static_cast<std::size_t>(*index));
        name.electrode = static_cast<std::size_t>(*index) + 1;
        name.shape = std::string(ElectrodeShapeName(electrode.kind));
        name.volts = electrode.volts;
    } else {
        name.wall = std::get<WallSide>(part);
        name.volts = layout.*WallOf(*name.wall);
    }
    return name;
}

LayoutProblem LayoutProblemOf(const LayoutError& error, const ElectrodeLayout& layout) {
    LayoutProblem problem;
    switch (error.Kind()) {
        case LayoutErrorKind::ElectrodeOutsideTank: {
            const ConductorPartName part = NameOfPart(error.Parts().at(0), layout);
            problem.reading.fault = LayoutFileFault::OutsideTank;
            problem.reading.place = {LayoutSection::Electrode, part.electrode, part.shape};
            break;
        }
        case LayoutErrorKind::ShortCircuit:
            problem.kind = LayoutProblemKind::ShortCircuit;
            for (const LayoutPart& part : error.Parts())
                problem.parts.push_back(NameOfPart(part, layout));
            break;
        case LayoutErrorKind::NothingFixesPotential:
            problem.kind = LayoutProblemKind::NothingFixesPotential;
            break;
        case LayoutErrorKind::SolveDidNotConverge:
            problem.kind = LayoutProblemKind::SolveDidNotConverge;
            break;
    }
    return problem;
}

std::string LayoutProblemMessage(const LayoutProblem& problem, std::string_view name) {
    const std::string named = std::string(name) + ": ";
    switch (problem.kind) {
        case LayoutProblemKind::Reading:
            return LayoutErrorMessage(problem.reading, name);
        case LayoutProblemKind::ShortCircuit:
            return named + "a short circuit: " + PartText(problem.parts.at(0)) + " and " +
                   PartText(problem.parts.at(1)) + " are one conductor";
        case LayoutProblemKind::NothingFixesPotential:
            return named + LayoutError(LayoutErrorKind::NothingFixesPotential, {}).what();
        case LayoutProblemKind::SolveDidNotConverge:
            return named + LayoutError(LayoutErrorKind::SolveDidNotConverge, {}).what();
        case LayoutProblemKind::UnknownPreset:
            break;
    }
    return "no preset is named '" + std::string(name) + "'";
}

std::variant<ElectrodeLayout, LayoutProblem> ReadLayoutFrom(const LayoutSource& source) {
    if (source.kind == LayoutSource::Kind::Preset) {
        if (std::optional<ElectrodeLayout> preset = PresetLayout(source.name)) return *preset;
        return LayoutProblem{LayoutProblemKind::UnknownPreset, {}, {}};
    }
    LayoutReading reading = ReadLayout(source.text);
    if (auto* error = std::get_if<LayoutFileError>(&reading))
        return LayoutProblem{LayoutProblemKind::Reading, std::move(*error), {}};
    return std::get<ElectrodeLayout>(std::move(reading));
}

LayoutAnswer SolveLayoutFrom(const LayoutSource& source, SolveAccuracy accuracy,
                             const SolvedLayout* last) {
    std::variant<ElectrodeLayout, LayoutProblem> read = ReadLayoutFrom(source);
    if (auto* problem = std::get_if<LayoutProblem>(&read)) return std::move(*problem);
    const ElectrodeLayout& layout = std::get<ElectrodeLayout>(read);
    std::string written = WriteLayout(layout);
    const std::string caption = CaptionOf(source);
    if (last && last->written == written &&
        (last->Accuracy() == SolveAccuracy::Full || accuracy == SolveAccuracy::Preview)) {
        if (last->field->Name() == caption) return *last;
        return Shown(std::make_shared<const ElectrodeField>(last->field->Solution(), caption),
                     std::move(written));
    }
    // A drag's preview starts from the last solution, for speed. A full solve starts from
    // nothing, so that its last digits are the layout's alone: a link shows the same values
    // in a fresh browser as after the drag that made it.
    const LayoutSolution* start = nullptr;
    if (accuracy == SolveAccuracy::Preview && last && last->Layout().length == layout.length &&
        last->Layout().height == layout.height)
        start = &last->field->Solution();
    try {
        return Shown(
            std::make_shared<const ElectrodeField>(SolveLayout(layout, start, accuracy), caption),
            std::move(written));
    } catch (const LayoutError& error) {
        return LayoutProblemOf(error, layout);
    }
}

LayoutAnswer SolvedLayoutOfNodes(const LayoutSource& source, std::vector<double> nodes,
                                 std::vector<double> conductorVolts, SolveAccuracy accuracy) {
    std::variant<ElectrodeLayout, LayoutProblem> read = ReadLayoutFrom(source);
    if (auto* problem = std::get_if<LayoutProblem>(&read)) return std::move(*problem);
    const ElectrodeLayout& layout = std::get<ElectrodeLayout>(read);
    try {
        return Shown(
            std::make_shared<const ElectrodeField>(
                SolutionOfNodes(layout, std::move(nodes), std::move(conductorVolts), accuracy),
                CaptionOf(source)),
            WriteLayout(layout));
    } catch (const LayoutError& error) {
        return LayoutProblemOf(error, layout);
    }
}
