/*
 * Feeds potentials to the sink through the fast engine where it supports the terms and is usable,
 * else point by point; shares follow the same choice.
 */
#include "mapsweep.h"

#include <algorithm>

#include "fastsweep.h"

void SweepPotentials(const TTankInput& input, PotentialSink& sink, SweepEngine engine, int terms,
                     const SweepThreads& threads, ColumnRange columns) {
    if (engine == SweepEngine::Fast && SeriesFactors::Supports(terms)) {
        FastSweep fast(input, terms);
        if (fast.Usable()) {
            fast.Run(sink, threads, columns);
            return;
        }
    }
    const Grid grid = GridOf(input);
    const ColumnRange range = columns.Within(grid);
    for (std::int64_t x = range.first; x < range.end; ++x) {
        for (std::int64_t y = 0; y < grid.rows; ++y) {
            const auto px = static_cast<std::int32_t>(x), py = static_cast<std::int32_t>(y);
            // The conversion runs before Visit, so a point that faults never reaches the sink.
            sink.Visit(px, py, CheckedToDouble(PotentialAt(input, px, py, terms)));
        }
    }
}

ColumnRange SweepShare(const TTankInput& input, int share, int shares, int terms) {
    if (SeriesFactors::Supports(terms)) {
        const FastSweep fast(input, terms);
        if (fast.Usable()) return fast.Share(share, shares);
    }
    const std::int64_t columns = GridOf(input).columns;
    const auto start = [&](std::int64_t part) {
        // The last share ends at the exact column count, since rounding down could drop a final
        // column: with kSideBySide 2, 9 columns in 2 shares start at 0 and 4 and end at 9.
        if (part >= shares) return columns;
        const std::int64_t even = columns * part / shares / FastSweep::kSideBySide;
        return std::min(columns, even * FastSweep::kSideBySide);
    };
    return {start(share), start(share + 1)};
}
