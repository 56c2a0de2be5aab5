#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <vector>

#include "field.h"
#include "mapsweep.h"
#include "potentialgrid.h"
#include "tankinput.h"
#include "tankline.h"

// Sweeps `grid`, the field's, and traces on it the lines that FieldLines gives, both
// without the GIL; a fault raises Python's error kind. The levels are by default the band
// edges of `vmax` between the field's voltages.
std::vector<TankLine> TraceLinesWithoutGil(const Field& field, PotentialGrid& grid,
                                           const std::optional<std::vector<double>>& levels,
                                           double vmax, int fieldLines, int threads);

// The tank's equipotentials at `levels` (by default the band edges between the plates'
// voltages) and then `fieldLines` field lines, as quavelin-map --lines gives them: a list
// of `lineType(kind, value, number, points)`, kind "equipotential" or "field", points a
// float64 array of shape (n, 2) holding x, y. The map's sweep runs as potential_map's;
// the tracing, too, without the GIL.
pybind11::list TankLines(const TTankInput& input, const std::optional<std::vector<double>>& levels,
                         int fieldLines, SweepEngine engine, int terms, int threads,
                         const pybind11::object& lineType);

// The field's lines as TankLines gives the tank's.
pybind11::list FieldLines(const Field& field, const std::optional<std::vector<double>>& levels,
                          double vmax, int fieldLines, int threads,
                          const pybind11::object& lineType);
