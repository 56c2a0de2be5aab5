/*
 * Answers probes one after another and prints them in the order asked. EvaluateProbes turns each
 * answer or fault into a finished line, so PrintProbes only has to pick the stream and AnyFaulted
 * to look for a flag.
 */
#include "probes.h"

#include <algorithm>

#include "probeanswer.h"
#include "programname.h"
#include "seriesfield.h"

std::vector<ProbeResult> EvaluateProbes(const MapOptions& options) {
    // Without probes the series is never built.
    if (options.probes.empty()) return {};
    return EvaluateProbes(options, SeriesField(options.input, options.terms));
}

std::vector<ProbeResult> EvaluateProbes(const MapOptions& options, const Field& field) {
    std::vector<ProbeResult> results;
    for (const auto& probe : options.probes) {
        // A real point keeps its coordinates as written, so the answer repeats "1.5" and not a
        // reformatted number.
        const ProbedPoint point = probe.real ? ProbedPoint{probe.real->x, probe.real->y,
                                                           probe.real->xText, probe.real->yText}
                                             : GridProbedPoint(probe.x, probe.y);
        const ProbeAnswer answer = AnswerProbe(field, point, '.');
        if (const auto* fault = std::get_if<ProbeFault>(&answer))
            results.push_back({EnglishProbeFault(*fault), true});
        else
            results.push_back(
                {point.xText + ',' + point.yText + ": " + std::get<std::string>(answer), false});
    }
    return results;
}

bool AnyFaulted(const std::vector<ProbeResult>& results) {
    return std::any_of(results.begin(), results.end(),
                       [](const ProbeResult& result) { return result.faulted; });
}

void PrintProbes(const std::vector<ProbeResult>& results, std::ostream& out, std::ostream& err) {
    for (const ProbeResult& result : results) {
        if (result.faulted) {
            // Earlier answers are flushed first, so that they stay ahead of the fault when both
            // streams reach the same terminal.
            out.flush();
            err << kProgramPrefix << result.line << '\n';
        } else {
            out << result.line << '\n';
        }
    }
}
