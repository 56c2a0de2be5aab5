#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "field.h"

// Adds figure(), the lab figure as quavelin-map draws it, to the module.
void AddFigure(pybind11::module_& module);

// The field's lab figure in `format` ("svg", "pdf" or "png"), as figure() draws the tank's,
// from the arguments of the same names, checked as figure() checks them.
pybind11::bytes FieldFigure(const Field& field, const std::string& format,
                            const std::optional<std::vector<double>>& levels,
                            std::int64_t fieldLines, double vmax,
                            const pybind11::object& measurements, double scale);
