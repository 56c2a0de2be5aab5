#pragma once

#include "extended.h"
#include "seriessteps.h"

// The formulas of the tank's series, stated once for every evaluator: the literal series
// (potential.cpp) runs them with CheckedSteps at every point; the factors that the fast
// sweep and TankSeries reuse (seriesfactors.cpp) run them with PlainSteps once per tank,
// row or column. Each formula fixes its operations and their grouping, so both give the
// same bits.
//
// A plate's term is sin(along) * profile(across), with the profile a shape times a weight:
//   rising (V2 and V3, zero at the near wall):  sinh(across) * (g / sinh(span)) * ((2 V) / K)
//   falling (V4 and V1, zero at the far wall):
//     (sinh(across) - cosh(across) * tanh(span)) * ((g * ((2 V) / K)) * ((cosh(span) * -1) /
//     sinh(span)))
// with K = k pi, g = 1 - cos K (2 for odd k, exactly 0 for even k), and the arguments
// (K * numerator) / denominator.
namespace series {

struct Hyperbolic {
    Extended sinh, cosh;
};

// (K * numerator) / denominator, in that order.
template <typename Steps>
Extended Argument(Extended K, Extended numerator, Extended denominator) {
    return Steps::Div(Steps::Mul(K, numerator), denominator);
}

// sinh z = h - 0.25 / h and cosh z = h + 0.25 / h, with h = e^z / 2.
template <typename Steps>
Hyperbolic HyperbolicOf(Extended z) {
    const Extended h = Steps::Div(Steps::Exp(z), 2);
    const Extended inverse = Steps::Div(Extended(0.25), h);
    return {Steps::Sub(h, inverse), Steps::Add(h, inverse)};
}

// The derivatives of sinh and cosh: cosh and sinh.
inline Hyperbolic Derivative(Hyperbolic h) { return {h.cosh, h.sinh}; }

// tanh as the falling shape writes it.
template <typename Steps>
Extended Tanh(Hyperbolic h) {
    return Steps::Div(h.sinh, h.cosh);
}

template <typename Steps>
Extended OneMinusCos(Extended K) {
    return Steps::Sub(1, Steps::Cos(K));
}

// (2 V) / K.
template <typename Steps>
Extended PlateScale(Extended K, double V) {
    return Steps::Div(Steps::Mul(2, V), K);
}

// (g / sinh(span)) * ((2 V) / K).
template <typename Steps>
Extended RisingWeight(Extended g, Hyperbolic span, Extended plateScale) {
    return Steps::Mul(Steps::Div(g, span.sinh), plateScale);
}

// g * ((2 V) / K), the falling weight's first factor, formed before the span's functions.
template <typename Steps>
Extended FallingScale(Extended g, Extended plateScale) {
    return Steps::Mul(g, plateScale);
}

// (g * ((2 V) / K)) * ((cosh(span) * -1) / sinh(span)).
template <typename Steps>
Extended FallingWeight(Extended fallingScale, Hyperbolic span) {
    return Steps::Mul(fallingScale, Steps::Div(Steps::Mul(span.cosh, -1), span.sinh));
}

// The shapes across the plate; given Derivative(across), their derivatives.
inline Extended RisingShape(Hyperbolic across) { return across.sinh; }

template <typename Steps>
Extended FallingShape(Hyperbolic across, Extended tanhSpan) {
    return Steps::Sub(across.sinh, Steps::Mul(across.cosh, tanhSpan));
}

// A profile: a shape times its weight.
template <typename Steps>
Extended Profile(Extended shape, Extended weight) {
    return Steps::Mul(shape, weight);
}

// A term: the sine along the plate times the profile across it.
template <typename Steps>
Extended Term(Extended sine, Extended profile) {
    return Steps::Mul(sine, profile);
}

// A partial sum takes its term in extended precision and is stored as a double.
template <typename Steps>
double AddToSum(Extended term, double sum) {
    return Steps::ToDouble(Steps::Add(term, sum));
}

// A term added to its partial sum: AddToSum(Term(sine, profile), sum), for steps that are
// checked after the point.
inline double AddTermToSum(const StepFactor& sine, const StepFactor& profile, double sum) {
    return ProductAddedToDouble(sine, profile, sum);
}

// The final sum of the four partial sums, left in extended precision.
template <typename Steps>
Extended Total(double SA, double SB, double SC, double SD) {
    return Steps::Add(Steps::Add(Steps::Add(SA, SB), SC), SD);
}

}  // namespace series
