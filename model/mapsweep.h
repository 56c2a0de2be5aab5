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
// literal one stays on the calling thread.
void SweepPotentials(const TTankInput& input, PotentialSink& sink,
                     SweepEngine engine = SweepEngine::Fast, int terms = kDefaultTerms,
                     const SweepThreads& threads = {});

// Sweeps the whole map through `counted` (SweepPotentials) and hands a floating-point
// fault, with the grid point where it arose, to `raise`, which throws the face's own
// error: raise(const EMathError&, GridPoint).
template <typename Raise>
void SweepNamingFaults(const TTankInput& input, CountingSink& counted, SweepEngine engine,
                       int terms, Raise raise, const SweepThreads& threads = {}) {
    try {
        SweepPotentials(input, counted, engine, terms, threads);
    } catch (const EMathError& fault) {
        raise(fault, counted.NextPoint(GridOf(input)));
    }
}
