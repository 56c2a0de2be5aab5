#pragma once

#include <cstdint>

#include "extended.h"
#include "tankinput.h"

// The number of harmonics k = 1, 2, ..., terms that the series sums: the window always
// uses the default; other counts serve to show how the truncated series converges.
inline constexpr int kDefaultTerms = 50;
inline constexpr int kMaxTerms = 1000;

// The extended constant pi, 3.1415926535897932385, built from its ten stored bytes.
Extended ExtendedPi();

// Electrostatic potential at (x, y) inside a tank whose four walls are plates at
// V1 (y = 0), V2 (x = Length), V3 (y = Height) and V4 (x = 0).
//
// Method: the four Fourier-series solutions of Laplace's equation, one per plate,
// truncated after k = terms (50 by default), written as products and differences of sinh, cosh, sin
// and cos (sinh z = h - 0.25/h, cosh z = h + 0.25/h, h = e^z / 2) and evaluated literally: every
// factor afresh for every k, even k included, in 80-bit extended precision. Each of the four
// partial sums is rounded to double after every addition; their final sum is left in extended
// precision.
//
// Special cases: the first floating-point fault in evaluation order ends the call with
// EInvalidOp, EZeroDivide or EOverflow (Height = 0, Length = 0, a side more than
// 11356.52 / (terms pi) times the other, about 72.3 for 50 harmonics, or a point far
// outside the tank). Nothing non-finite is returned.
//
// Accuracy: the written forms of two of the terms cancel, leaving an absolute error of
// about 1e-9 for values of order 100; on a plate the truncated series overshoots.
//
// This evaluation is the reference that every faster one must reproduce bit for bit.
Extended PotentialAt(const TTankInput& input, std::int32_t x, std::int32_t y,
                     int terms = kDefaultTerms);

// The same series, with the same operations and faults, at a real point: at an integer
// point it gives exactly PotentialAt's bits.
Extended PotentialAtPoint(const TTankInput& input, Extended x, Extended y,
                          int terms = kDefaultTerms);
