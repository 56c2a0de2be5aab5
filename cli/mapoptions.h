#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lineoutputs.h"
#include "numberfields.h"
#include "potential.h"
#include "standardstream.h"
#include "sweepengine.h"
#include "sweepthreads.h"
#include "tankinput.h"

struct ProbePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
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
    SweepEngine engine = SweepEngine::Fast;
    LineOutputs lines;   // the lines and the figure
    bool quiet = false;  // no progress line
};
