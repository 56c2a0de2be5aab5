#pragma once

#include <pybind11/numpy.h>

#include "field.h"
#include "mapsweep.h"
#include "tankinput.h"

// Sweeps the tank with the GIL released and returns every grid point's potential, the
// double that quavelin-map writes, in a float64 array of shape (Height + 1, Length + 1)
// indexed [y, x]; a negative side gives an empty dimension. A fault raises Python's error
// with the point where it arose; Ctrl+C ends a long sweep with KeyboardInterrupt.
pybind11::array_t<double> PotentialMap(const TTankInput& input, SweepEngine engine, int terms,
                                       int threads);
// The same for any field: where it has no potential, NaN.
pybind11::array_t<double> PotentialMap(const Field& field, int threads);
