#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lineoutputs.h"
#include "numberfields.h"
#include "potential.h"
#include "standardstream.h"
#include "sweepengine.h"
#include "sweepthreads.h"
#include "tankinput.h"
#include "tolerances.h"

// A probe's point that is not a whole pixel, which only a layout's field takes.
struct RealProbe {
    double x = 0;
    double y = 0;
    std::string xText;  // as written
    std::string yText;
    std::string notWhole;  // why it is no whole point: "'1.5' is not a decimal integer"
};

struct ProbePoint {
    ProbePoint(std::int32_t x = 0, std::int32_t y = 0, std::optional<RealProbe> real = {})
        : x(x), y(y), real(std::move(real)) {}

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::optional<RealProbe> real;
};

// A point where --field-at asks for the theory's field, in the measurements' unit.
struct FieldAtRequest {
    std::string xText, yText;  // as written
    long double x = 0, y = 0;
};

// One run of quavelin-map as its command line asks for it.
struct MapOptions {
    enum class Action { Run, Help, Version };

    Action action = Action::Run;
    TTankInput input = kDefaultTank;
    int terms = kDefaultTerms;       // the harmonics that the series sums
    int threads = MachineThreads();  // for the fast engine's sweep
    std::string pngPath;             // empty: no PNG
    std::string csvPath;             // empty: no CSV
    std::vector<ProbePoint> probes;
    std::string comparePath;            // empty: no measurements to compare
    long double scale = kDefaultScale;  // tank pixels per unit of the measurements' coordinates
    Tolerances tolerances;              // --meter and --position
    std::vector<FieldAtRequest> fieldAt;
    std::string fieldComparePath;  // empty: no comparison of a scan's field
    SweepEngine engine = SweepEngine::Fast;
    LineOutputs lines;   // the lines and the figure
    bool quiet = false;  // no progress line
    // A layout of electrodes in place of the four-plate tank: a file ("-": standard
    // input) or a preset, and whether to print its JSON rather than map it.
    std::string layoutPath;
    std::string presetName;
    bool printLayout = false;
    bool vmaxGiven = false;   // for a layout, --vmax defaults to its highest fixed voltage
    bool scaleGiven = false;  // for a layout with a "unit", --scale defaults to its pixels
    bool Layout() const { return !layoutPath.empty() || !presetName.empty(); }
};
