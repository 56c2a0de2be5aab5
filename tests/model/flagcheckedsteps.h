#pragma once

#include <cfenv>

#include "extended.h"
#include "literalseries.h"
#include "mathfaults.h"
#include "potential.h"

// The series' steps checked through the x87's status flags, as the desktop found its
// faults before it read them from the values: the reference that the value checks are
// held to, on x86-64 only.
struct FlagCheckedSteps {
    static Extended Checked(Extended value) {
        asm volatile("" : "+m"(value));  // the step is done before the flags are read
        Raise();
        return value;
    }
    static void Raise() {
        const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
        if (!raised) return;
        std::feclearexcept(FE_ALL_EXCEPT);
        if (raised & FE_INVALID) RaiseFloatFault(FloatFault::InvalidOp);
        if (raised & FE_DIVBYZERO) RaiseFloatFault(FloatFault::ZeroDivide);
        RaiseFloatFault(FloatFault::Overflow);
    }
    static Extended Mul(Extended a, Extended b) { return Checked(a * b); }
    static Extended Div(Extended a, Extended b) { return Checked(a / b); }
    static Extended Add(Extended a, Extended b) { return Checked(a + b); }
    static Extended Sub(Extended a, Extended b) { return Checked(a - b); }
    static Extended Exp(Extended z) { return Checked(ExpOf(z)); }
    static Extended Sin(Extended z) { return Checked(SinOf(z)); }
    static Extended Cos(Extended z) { return Checked(CosOf(z)); }
    static double ToDouble(Extended v) {
        volatile double stored = static_cast<double>(v);
        Raise();
        return stored;
    }
};

// The literal series with its faults found in the flags.
inline Extended PotentialByFlags(const TTankInput& input, Extended x, Extended y,
                                 int terms = kDefaultTerms) {
    std::feclearexcept(FE_ALL_EXCEPT);
    return series::LiteralSeries<FlagCheckedSteps>(input, x, y, terms, ExtendedPi());
}
