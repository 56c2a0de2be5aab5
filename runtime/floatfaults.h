#pragma once

#include <cfenv>

// Floating-point faults are found in the status flags, never through hardware traps:
// a computation clears the flags, runs, and asks after each step whether invalid
// operation, division by zero or overflow happened. Underflow, denormal operands and
// inexact results are not faults.

inline constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Puts the floating-point unit in the program's state: 80-bit extended precision,
// round to nearest, every trap masked.
void InitFloatingPointUnit();

inline void ClearFloatFaults() { std::feclearexcept(FE_ALL_EXCEPT); }

// Throws the error kind of the raised flags (invalid operation first, then division by
// zero, then overflow) after clearing them.
[[noreturn]] void RaiseFloatFault(int raisedFlags);

inline void CheckFloatFaults() {
    if (const int raised = std::fetestexcept(kFaultFlags)) RaiseFloatFault(raised);
}

// Makes `value` exist before the flags are read, so that no later arithmetic can be
// moved in front of the check.
inline long double Checked(long double value) {
    asm volatile("" : "+m"(value));
    CheckFloatFaults();
    return value;
}

// Rounds to double the way a store does: a value beyond the range of a double is an
// overflow.
inline double CheckedToDouble(long double value) {
    volatile double stored = static_cast<double>(value);
    CheckFloatFaults();
    return stored;
}
