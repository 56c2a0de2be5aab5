#pragma once

#include <pybind11/pybind11.h>

// Adds figure(), the lab figure as quavelin-map draws it, to the module.
void AddFigure(pybind11::module_& module);
