#include "pointfault.h"

#include <pybind11/pybind11.h>

#include <string>

namespace py = pybind11;

void RaisePointFault(const EMathError& fault, std::int64_t x, std::int64_t y) {
    PyObject* kind = PyExc_FloatingPointError;
    if (dynamic_cast<const EZeroDivide*>(&fault)) kind = PyExc_ZeroDivisionError;
    if (dynamic_cast<const EOverflow*>(&fault)) kind = PyExc_OverflowError;
    const std::string message =
        fault.Message() + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    PyErr_SetString(kind, message.c_str());
    throw py::error_already_set();
}
