#pragma once

#include "potential.h"
#include "tankinput.h"

// The potential's gradient at a point, in volts per tank pixel.
struct FieldGradient {
    long double dVdx = 0;
    long double dVdy = 0;
};

// The series of PotentialAt for one tank and number of harmonics, prepared once and then
// evaluated at many real points (the equipotentials' root-finding, the field lines'
// integration, measured points).
//
// Potential(x, y) gives exactly PotentialAtPoint's bits, and its faults at the same
// operation. Gradient(x, y) is the series differentiated term by term, in the same
// extended precision and with the same fault checks.
class TankSeries {
public:
    explicit TankSeries(const TTankInput& input, int terms = kDefaultTerms);

    long double Potential(long double x, long double y) const;
    FieldGradient Gradient(long double x, long double y) const;

    const TTankInput& Input() const { return input_; }
    int Terms() const { return terms_; }

private:
    TTankInput input_;
    int terms_;
};
