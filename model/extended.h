#pragma once

#include <cmath>
#include <cstring>

// The series' arithmetic type: the x87's 80-bit extended format (64-bit significand,
// exponent range of 15 bits, round to nearest even). On x86-64 that is `long double` in
// hardware; a build without it defines QUAVELIN_SOFT_EXTENDED and gets an exact software
// model of the same arithmetic. The core names the operations it needs through the
// functions below, so one source serves both.
#if defined(QUAVELIN_SOFT_EXTENDED)
#include "softtranscendentals.h"
using Extended = SoftExtended;

// A factor that many of the sweep's inner steps share, prepared once for them.
using StepFactor = UnpackedFactor;

// ToDouble(a * b + sum), the sweep's inner step, in integer arithmetic.
inline double ProductAddedToDouble(const StepFactor& a, const StepFactor& b, double sum) {
    return ToDoubleOfProductSum(a, b, sum);
}

// sqrt(a^2 + b^2) without overflow, correctly rounded.
inline Extended HypotOf(const Extended& a, const Extended& b) {
    using Wide = softextended_detail::BinaryFloat<256>;
    const Wide x(a.value()), y(b.value());
    return Extended(softextended_detail::RoundedToExtended(Wide(sqrt(Wide(x * x + y * y)))));
}
#else
using Extended = long double;

inline Extended ExpOf(Extended z) { return std::exp(z); }
inline Extended SinOf(Extended z) { return std::sin(z); }
inline Extended CosOf(Extended z) { return std::cos(z); }
inline Extended HypotOf(Extended a, Extended b) { return std::hypot(a, b); }
inline bool IsNaN(Extended v) { return std::isnan(v); }
inline bool IsInf(Extended v) { return std::isinf(v); }
inline bool IsFinite(Extended v) { return std::isfinite(v); }
inline bool IsZero(Extended v) { return v == 0; }
inline bool SignBit(Extended v) { return std::signbit(v); }

// A store to double: rounded to nearest, beyond the range of a double to an infinity.
inline double ToDouble(Extended v) { return static_cast<double>(v); }

using StepFactor = Extended;

// ToDouble(a * b + sum), the sweep's inner step.
inline double ProductAddedToDouble(Extended a, Extended b, double sum) {
    return static_cast<double>(a * b + sum);
}

// The value whose ten little-endian x87 bytes these are.
inline Extended ExtendedFromX87Bytes(const unsigned char (&bytes)[10]) {
    Extended value = 0;
    std::memcpy(&value, bytes, sizeof bytes);
    return value;
}
#endif
