#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "tankinput.h"

// The measurements of a path, a file object or a text, compared with the series as
// quavelin-map --compare compares them, by the same functions: a `resultType` of NumPy
// arrays x, y (the file's coordinates), measured, theory, difference, and the summary
// count, mean, rms, largest and largest_at. A bad row, a point outside the tank or a fault
// at a point raises ValueError with the message naming the file and line; a file larger
// than the measurements' limit, ValueError naming it.
pybind11::object CompareMeasurementsOf(const pybind11::object& measurements,
                                       const std::optional<std::string>& text,
                                       const TTankInput& input, double scale, int terms,
                                       const pybind11::object& resultType);
