#pragma once

#include <string>

#include "extended.h"

// Numbers written as text, with the decimal separator given: no locale is consulted.

// The shortest text that reads back to the same double, in std::to_chars' shape: fixed
// or scientific notation, whichever is shorter (fixed on a tie), the exponent with a sign
// and at least two digits ("1e-05", "1.5e+20"); "-0" for negative zero; "inf", "-inf",
// "nan" and "-nan" for the rest. The digits are {fmt}'s (Dragonbox), which chooses its
// notation by the exponent alone; the choice is made here.
std::string ShortestText(double value, char decimal = '.');

// Appends the same text to `text`, for rows written by the million.
void AppendShortestText(std::string& text, double value, char decimal = '.');

// General format, at most 15 significant digits: fixed notation from 0.0001 up to below
// 1e15, otherwise "1.5E20", "1E-5"; "0" for both zeros, "NAN", "INF" and "-INF".
//
// Method: the value rounded exactly to 18 significant digits (the C library's printf
// "%.17Le" for the x87's type, Boost.Multiprecision's for its software model), then half
// up at the sixteenth, so that the result may carry into a new decade. printf's arithmetic
// on the largest and smallest values leaves the overflow or underflow flag raised; a
// caller that watches the flags saves them around the call (FloatToStr does).
std::string FloatText(Extended value, char decimal);
