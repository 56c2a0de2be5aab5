#pragma once

#include <string>

#include "field.h"

// The theory's field E = -grad V at a point, on the probe's axes (x to the right, Ey
// positive downwards), in volts per unit of the table at `scale` tank pixels to the unit:
// the plate tank's series differentiated term by term, a layout's solved gradient (good to
// about 0.008 V/px on a 150 px coax whose field is 1 to 6 V/px).
struct FieldAtPoint {
    double ex = 0, ey = 0;
    double strength = 0;  // |E|
};

// (x, y) in the table's unit. Raises ENoPotential (OutsideTank) for a point beyond the
// tank, and what the field's Gradient raises: ENoPotential inside an insulator or where
// nothing fixes the potential, EMathError on a floating-point fault.
FieldAtPoint TheoryFieldAt(const Field& field, long double x, long double y, long double scale);

// "X,Y: Ex Ey |E|" with `decimal`, X and Y as given, the field in FloatText.
std::string FieldAtText(const std::string& x, const std::string& y, const FieldAtPoint& field,
                        char decimal);
