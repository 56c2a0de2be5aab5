#pragma once

#include <cstdint>
#include <string>

#include "mathfaults.h"
#include "probeanswer.h"

// Raise a fault at a point as Python's own kind (ZeroDivisionError, FloatingPointError,
// OverflowError for the floating-point faults, ValueError where the field has no
// potential) with the program's message: "Floating point division by zero at (0, 0)".
[[noreturn]] void RaiseProbeFault(const ProbeFault& fault);
// A floating-point fault at a grid point.
[[noreturn]] void RaisePointFault(const EMathError& fault, std::int64_t x, std::int64_t y);
// One without a point.
[[noreturn]] void RaiseFault(const EMathError& fault);
