#pragma once

#include "grid.h"
#include "mathfaults.h"
#include "potential.h"
#include "potentialsink.h"
#include "sweepengine.h"
#include "sweepthreads.h"
#include "tankinput.h"

// Visits the grid points (x, y), 0 <= x <= Length, 0 <= y <= Height, column by column
// (x outer, y inner, both ascending) and hands each potential to the sink. Nothing is
// visited when either side is negative. A floating-point fault ends the sweep at the
// point where it arises; the points before it have been visited. The series sums the
// given number of harmonics. The fast engine may spread the map over threads; the
// literal one stays on the calling thread. Given a range of columns, the sweep visits
// those alone, in the same order, with the same values and the same fault after the same
// points as the whole sweep shows within them: so a map can be shared among processes.
void SweepPotentials(const TTankInput& input, PotentialSink& sink,
                     SweepEngine engine = SweepEngine::Fast, int terms = kDefaultTerms,
                     const SweepThreads& threads = {}, ColumnRange columns = {});

// The columns of share `share` (0 to shares - 1) of a map swept in `shares` parts with the
// fast engine: ranges in sweep order that together hold every column once, of about equal
// work (or width, where the sweep is literal), each starting at an even column, so that
// the fast engine pairs its columns as in the whole sweep.
ColumnRange SweepShare(const TTankInput& input, int share, int shares, int terms = kDefaultTerms);

// Sweeps the map, or its columns in `columns`, through `counted` (SweepPotentials) and
// hands a floating-point fault, with the grid point where it arose, to `raise`, which
// throws the face's own error: raise(const EMathError&, GridPoint).
template <typename Raise>
void SweepNamingFaults(const TTankInput& input, CountingSink& counted, SweepEngine engine,
                       int terms, Raise raise, const SweepThreads& threads = {},
                       ColumnRange columns = {}) {
    try {
        SweepPotentials(input, counted, engine, terms, threads, columns);
    } catch (const EMathError& fault) {
        const Grid grid = GridOf(input);
        GridPoint point = counted.NextPoint(grid);
        point.x += columns.Within(grid).first;
        raise(fault, point);
    }
}
