#pragma once

#include <cfenv>

#include "mathfaults.h"

// The floating-point unit as the programs run it. Faults are found from the values of the
// arithmetic (mathfaults.h), never through hardware traps, so every trap stays masked.

#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
inline constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
#else
inline constexpr int kFaultFlags = 0;  // a processor without the flags (WebAssembly)
#endif

// Puts the floating-point unit in the program's state: 80-bit extended precision,
// round to nearest, every trap masked.
void InitFloatingPointUnit();

inline void ClearFloatFaults() { std::feclearexcept(FE_ALL_EXCEPT); }
