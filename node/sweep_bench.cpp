// The map's speed in WebAssembly, run on demand under Node:
//   bash scripts/web.sh bench
// Prints the seconds each map takes, the best of a few runs.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "equipotentials.h"
#include "figurelines.h"
#include "mapsweep.h"
#include "potentialgrid.h"
#include "seriesfield.h"
#include "tankinput.h"

namespace {

class DiscardingSink : public PotentialSink {
public:
    void Visit(std::int32_t, std::int32_t, double potential) override { last = potential; }
    volatile double last = 0;
};

double BestSeconds(const TTankInput& input, int runs) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        DiscardingSink sink;
        const auto start = std::chrono::steady_clock::now();
        SweepPotentials(input, sink);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

}  // namespace

// The default map and its lines, as quavelin-map --lines computes them: one sweep into
// the grid, then the nine equipotentials and twelve field lines.
double MapAndLinesSeconds(const TTankInput& input) {
    const auto start = std::chrono::steady_clock::now();
    PotentialGrid grid(input);
    SweepPotentials(input, grid);
    const SeriesField field(input);
    const auto lines =
        TraceFigureLines(field, grid, DefaultLevels(field, input.VMax), kDefaultFieldLines);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("  (%zu lines)\n", lines.size());
    return took.count();
}

int main() {
    TTankInput large = kDefaultTank;
    large.Length = large.Height = 999;
    std::printf("default map (150 x 150, 50 harmonics): %.3f s\n", BestSeconds(kDefaultTank, 5));
    std::printf("default map and its lines: %.3f s\n", MapAndLinesSeconds(kDefaultTank));
    std::printf("999 x 999, 50 harmonics: %.3f s\n", BestSeconds(large, 1));
}
