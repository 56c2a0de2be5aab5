/*
 * Scales a table point to tank pixels, negates the gradient there for E, and formats the result as
 * text.
 */
#include "fieldat.h"

#include <cmath>

#include "numbertext.h"

FieldAtPoint TheoryFieldAt(const Field& field, long double x, long double y, long double scale) {
    const long double px = x * scale, py = y * scale;
    // Tested before the gradient is asked for; a NaN coordinate fails too.
    if (!field.Holds(px, py)) throw ENoPotential(NoPotential::OutsideTank);
    const FieldGradient gradient = field.Gradient(Extended(px), Extended(py));
    // Volts per pixel times pixels per unit: 2 V/px at scale 10 is 20 V per unit.
    const Extended ex = -gradient.dVdx * Extended(scale), ey = -gradient.dVdy * Extended(scale);
    return {ToDouble(ex), ToDouble(ey), ToDouble(HypotOf(ex, ey))};
}

std::string FieldAtText(const std::string& x, const std::string& y, const FieldAtPoint& field,
                        char decimal) {
    return x + "," + y + ": " + FloatText(field.ex, decimal) + " " + FloatText(field.ey, decimal) +
           " " + FloatText(field.strength, decimal);
}
