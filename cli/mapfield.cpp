/*
 * Turns the layout or tank options into a parsed layout or a solved field. MapLayoutSource finds
 * the preset or the text first; ReadMapLayout only parses it, while MapFieldOf solves it and lets
 * the solution supply the colour range and scale that the command line left open. Both raise a
 * LayoutProblem through ThrowProblem, passing the source's name along.
 */
#include "mapfield.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "inputtext.h"
#include "seriesfield.h"
#include "solvedlayout.h"

namespace {

[[noreturn]] void ThrowProblem(const LayoutProblem& problem, const std::string& name) {
    throw std::runtime_error(LayoutProblemMessage(problem, name));
}

// The layout that --layout or --preset names, as the door to layouts takes it: a file
// is read here, standard input as "standard input".
LayoutSource MapLayoutSource(const MapOptions& options) {
    // A preset wins over a layout path when both are set, and nothing is read for it.
    if (!options.presetName.empty()) return {LayoutSource::Kind::Preset, options.presetName, {}};
    const bool standardInput = options.layoutPath == kStandardStream;
    LayoutSource source{standardInput ? LayoutSource::Kind::Text : LayoutSource::Kind::File,
                        standardInput ? kStandardInputName : options.layoutPath,
                        {}};
    // An oversized input becomes a LayoutProblem, so that its message is built the same way as for
    // the other layout faults.
    try {
        source.text = ReadInputText(options.layoutPath, source.name, kLayoutFileLimit);
    } catch (const InputTooLarge&) {
        LayoutProblem oversized;
        oversized.reading.fault = LayoutFileFault::Oversized;
        ThrowProblem(oversized, source.name);
    }
    return source;
}

}  // namespace

ElectrodeLayout ReadMapLayout(const MapOptions& options) {
    const LayoutSource source = MapLayoutSource(options);
    std::variant<ElectrodeLayout, LayoutProblem> read = ReadLayoutFrom(source);
    if (const auto* problem = std::get_if<LayoutProblem>(&read))
        ThrowProblem(*problem, source.name);
    return std::get<ElectrodeLayout>(std::move(read));
}

MapField MapFieldOf(const MapOptions& options) {
    MapField map{options, nullptr, options.input.VMax};
    if (!options.Layout()) {
        map.field =
            std::make_shared<const SeriesField>(options.input, options.terms, options.engine);
        return map;
    }
    const LayoutSource source = MapLayoutSource(options);
    LayoutAnswer answer = SolveLayoutFrom(source);
    if (const auto* problem = std::get_if<LayoutProblem>(&answer))
        ThrowProblem(*problem, source.name);
    const SolvedLayout& solved = std::get<SolvedLayout>(answer);
    if (!options.vmaxGiven) map.vmax = solved.vmax;
    // Changes the copy in the result; the caller's options keep their scale.
    if (!options.scaleGiven && solved.Layout().unit) map.options.scale = solved.unit.pixels;
    map.field = solved.field;
    return map;
}
