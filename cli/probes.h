#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "field.h"
#include "mapoptions.h"

// One probe's line: "X,Y: VALUE" for stdout, or the fault that ended it for stderr.
struct ProbeResult {
    std::string line;
    bool faulted = false;
};

// The potential at each probe point as the window's probe shows it. A fault at one probe
// is its result; the others still run.
std::vector<ProbeResult> EvaluateProbes(const MapOptions& options, const Field& field);
// The same on the four-plate tank's series.
std::vector<ProbeResult> EvaluateProbes(const MapOptions& options);

bool AnyFaulted(const std::vector<ProbeResult>& results);

void PrintProbes(const std::vector<ProbeResult>& results, std::ostream& out, std::ostream& err);
