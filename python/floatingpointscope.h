#pragma once

#include <cfenv>

#include "floatfaults.h"

// Runs the model in the programs' floating-point state and gives the caller's state back
// afterwards, status flags included: Python code may have changed the rounding or the
// precision since the import, and every thread has its own state.
class ProgramFloatingPoint {
public:
    ProgramFloatingPoint() {
        std::fegetenv(&caller_);
        InitFloatingPointUnit();
    }
    ~ProgramFloatingPoint() { std::fesetenv(&caller_); }

    ProgramFloatingPoint(const ProgramFloatingPoint&) = delete;
    ProgramFloatingPoint& operator=(const ProgramFloatingPoint&) = delete;

private:
    std::fenv_t caller_;
};
