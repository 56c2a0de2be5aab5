#include "probes.h"

#include <algorithm>

#include "mathfaults.h"
#include "mapsweep.h"
#include "numbertext.h"
#include "potential.h"
#include "programname.h"

std::vector<ProbeResult> EvaluateProbes(const MapOptions& options) {
    std::vector<ProbeResult> results;
    for (const ProbePoint& probe : options.probes) {
        const std::string x = std::to_string(probe.x), y = std::to_string(probe.y);
        try {
            const Extended value = PotentialAt(options.input, probe.x, probe.y, options.terms);
            results.push_back({x + ',' + y + ": " + FloatText(value, '.'), false});
        } catch (const EMathError& fault) {
            results.push_back({MessageAtPoint(fault.Message(), x, y), true});
        }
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
            out.flush();
            err << kProgramPrefix << result.line << '\n';
        } else {
            out << result.line << '\n';
        }
    }
}
