#pragma once

#include <cmath>

#include "floatfaults.h"

// The checked operations from which the series is written. Every step goes through one
// of these so that its fault, if any, is seen before the next step runs.
namespace series {

inline long double Mul(long double a, long double b) { return Checked(a * b); }
inline long double Div(long double a, long double b) { return Checked(a / b); }
inline long double Sub(long double a, long double b) { return Checked(a - b); }
inline long double Add(long double a, long double b) { return Checked(a + b); }

inline long double HalfExp(long double z) { return Div(Checked(std::exp(z)), 2.0L); }

inline long double Sinh(long double z) {
    const long double h = HalfExp(z);
    return Sub(h, Div(0.25L, h));
}

inline long double Cosh(long double z) {
    const long double h = HalfExp(z);
    return Checked(h + Div(0.25L, h));
}

inline long double Sin(long double z) { return Checked(std::sin(z)); }
inline long double Cos(long double z) { return Checked(std::cos(z)); }

// g = 1 - cos K: 2 for odd k, exactly 0 for even k.
inline long double OneMinusCos(long double K) { return Sub(1.0L, Cos(K)); }

// (K * numerator) / denominator, in that order.
inline long double Argument(long double K, long double numerator, long double denominator) {
    return Div(Mul(K, numerator), denominator);
}

// The weight of a plate whose term grows from zero at the near wall:
// (g / sinh(span)) * ((2 * V) / K).
inline long double RisingWeight(long double K, long double V, long double span) {
    const long double g = OneMinusCos(K);
    return Mul(Div(g, Sinh(span)), Div(Mul(2.0L, V), K));
}

// The weight of a plate whose term falls to zero at the far wall:
// (g * ((2 * V) / K)) * ((cosh(span) * (-1)) / sinh(span)).
inline long double FallingWeight(long double K, long double V, long double span) {
    const long double g = OneMinusCos(K);
    const long double scale = Mul(g, Div(Mul(2.0L, V), K));
    return Mul(scale, Div(Mul(Cosh(span), -1.0L), Sinh(span)));
}

// tanh(span) as the falling term writes it: sinh(span) / cosh(span).
inline long double SpanTanh(long double span) { return Div(Sinh(span), Cosh(span)); }

}  // namespace series
