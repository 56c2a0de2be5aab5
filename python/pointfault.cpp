#include "pointfault.h"

#include <pybind11/pybind11.h>

#include <string>

#include "mapsweep.h"

namespace py = pybind11;

namespace {

[[noreturn]] void RaiseWithMessage(const EMathError& fault, const std::string& message) {
    PyObject* kind = PyExc_FloatingPointError;
    if (dynamic_cast<const EZeroDivide*>(&fault)) kind = PyExc_ZeroDivisionError;
    if (dynamic_cast<const EOverflow*>(&fault)) kind = PyExc_OverflowError;
    PyErr_SetString(kind, message.c_str());
    throw py::error_already_set();
}

}  // namespace

void RaisePointFault(const EMathError& fault, std::int64_t x, std::int64_t y) {
    RaiseWithMessage(fault, MessageAtPoint(fault.Message(), GridPoint{x, y}));
}

void RaisePointFault(const EMathError& fault, const std::string& x, const std::string& y) {
    RaiseWithMessage(fault, MessageAtPoint(fault.Message(), x, y));
}

void RaiseFault(const EMathError& fault) { RaiseWithMessage(fault, fault.Message()); }
