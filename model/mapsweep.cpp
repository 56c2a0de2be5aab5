#include "mapsweep.h"

#include "fastsweep.h"

void SweepPotentials(const TTankInput& input, PotentialSink& sink, SweepEngine engine, int terms,
                     const SweepThreads& threads) {
    if (engine == SweepEngine::Fast && SeriesFactors::Supports(terms)) {
        FastSweep fast(input, terms);
        if (fast.Usable()) {
            fast.Run(sink, threads);
            return;
        }
    }
    const Grid grid = GridOf(input);
    for (std::int64_t x = 0; x < grid.columns; ++x) {
        for (std::int64_t y = 0; y < grid.rows; ++y) {
            const auto px = static_cast<std::int32_t>(x), py = static_cast<std::int32_t>(y);
            sink.Visit(px, py, CheckedToDouble(PotentialAt(input, px, py, terms)));
        }
    }
}
