#pragma once

#include "extended.h"
#include "mathfaults.h"

// The two ways the series' steps run; the formulas (seriesformulas.h) are written once over
// either.
//
// CheckedSteps raise each step's fault as soon as the step is done, so that the first fault
// in evaluation order ends the evaluation: the literal series.
struct CheckedSteps {
    static Extended Mul(Extended a, Extended b) { return CheckedStep(a * b, a, b); }
    static Extended Div(Extended a, Extended b) { return CheckedQuotient(a / b, a, b); }
    static Extended Add(Extended a, Extended b) { return CheckedStep(a + b, a, b); }
    static Extended Sub(Extended a, Extended b) { return CheckedStep(a - b, a, b); }
    static Extended Exp(Extended z) { return CheckedStep(ExpOf(z), z); }
    static Extended Sin(Extended z) { return CheckedStep(SinOf(z), z); }
    static Extended Cos(Extended z) { return CheckedStep(CosOf(z), z); }
    static double ToDouble(Extended v) { return CheckedToDouble(v); }
};

// PlainSteps only compute. Their callers check the results afterwards: a step that faults
// leaves a NaN or an infinity in every result that depends on it (no step of the series
// turns a non-finite operand into a finite result, except 0.25 / h, whose h the results
// carry too), and a caller that finds one evaluates the point with CheckedSteps.
struct PlainSteps {
    static Extended Mul(Extended a, Extended b) { return a * b; }
    static Extended Div(Extended a, Extended b) { return a / b; }
    static Extended Add(Extended a, Extended b) { return a + b; }
    static Extended Sub(Extended a, Extended b) { return a - b; }
    static Extended Exp(Extended z) { return ExpOf(z); }
    static Extended Sin(Extended z) { return SinOf(z); }
    static Extended Cos(Extended z) { return CosOf(z); }
    static double ToDouble(Extended v) { return ::ToDouble(v); }
};
