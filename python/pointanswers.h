#pragma once

#include <string>

#include "coordinate.h"
#include "field.h"

// A field's answers at one point, in the programs' floating-point state: a grid point where
// both coordinates are whole numbers, else a real point, named as its coordinates were read.
// A fault, or a point without a potential, raises Python's error with the point named.

// The value rounded to double.
double PotentialOfField(const Field& field, const Coordinate& x, const Coordinate& y);
// The value as the window's probe shows it, with "." as the decimal separator.
std::string ProbeTextOfField(const Field& field, const Coordinate& x, const Coordinate& y);
