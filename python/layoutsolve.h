#pragma once

#include <pybind11/pybind11.h>

// quavelin.Layout, quavelin.PRESETS, quavelin.solve and the solution it returns.
void AddLayouts(pybind11::module_& module);
