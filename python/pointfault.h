#pragma once

#include <cstdint>
#include <string>

#include "mathfaults.h"

// Raise a floating-point fault as Python's own kind (ZeroDivisionError,
// FloatingPointError, OverflowError) with the program's message, and the point where it
// arose when there is one: "Floating point division by zero at (0, 0)".
[[noreturn]] void RaisePointFault(const EMathError& fault, std::int64_t x, std::int64_t y);
// At a real point, named by the texts of its coordinates.
[[noreturn]] void RaisePointFault(const EMathError& fault, const std::string& x,
                                  const std::string& y);
[[noreturn]] void RaiseFault(const EMathError& fault);
