#pragma once

#include "field.h"
#include "mapsweep.h"
#include "tankinput.h"

// The field's Sweep with the GIL released, in the programs' floating-point state. Every few
// tens of milliseconds it takes the GIL back to let Python handle a pending signal, so that
// Ctrl+C ends a sweep of hours with KeyboardInterrupt. A fault raises Python's error with
// the grid point where it arose. Call it with the GIL held.
void SweepWithoutGil(const TTankInput& input, PotentialSink& sink, SweepEngine engine, int terms,
                     int threads = MachineThreads());
void SweepWithoutGil(const Field& field, PotentialSink& sink, int threads = MachineThreads());
