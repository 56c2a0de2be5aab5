#pragma once

#include <vector>

#include "mapsweep.h"
#include "tankline.h"
#include "tankseries.h"

// Where `count` field lines start: on the rectangle 1 px inside the plates, at equal steps
// along the stretches where the field E = -grad V enters the tank, leaving out those within
// a tenth of the tank's shorter side of a corner, where the field is singular and the lines
// would crowd (unless the field enters nowhere else), and those where less than a tenth of
// the mean enters, where the truncated series' 0 at a corner point would draw a line in.
// The entering field is sampled at the
// middle of every pixel of that rectangle. None when the tank is less than 2 px across or
// no field enters.
std::vector<LinePoint> FieldLineSeeds(const TankSeries& series, int count);

// The field line from `seed` along E = -grad V, the series' term-by-term gradient.
//
// Method: the unit-speed flow dp/ds = E / |E| integrated by Boost.Odeint's dense-output
// Dormand-Prince 5(4) stepper (absolute tolerance 1e-5 px). Vertices are taken from its
// dense output at most 1 px apart, closer where the line bends, so that a chord turns less
// than 2 degrees against its neighbouring half-chords and so stays within 3 degrees of the
// field. The potential falls strictly from vertex to vertex.
//
// Ends: where the line leaves the tank (its last vertex on the plate it meets); where the
// potential stops falling or the stepper needs steps below 1e-6 px, as at a saddle point,
// where the field vanishes, or beside a corner between plates at different voltages, where
// the truncated series rings; and after 20 times the tank's perimeter, which no line of a
// gradient field needs.
std::vector<LinePoint> TraceFieldLine(const TankSeries& series, LinePoint seed);

// The lines from FieldLineSeeds, numbered from `firstNumber` on, each valued with the
// potential at its seed.
// The lines are independent: with threads, they are traced side by side, with the same
// points and numbers as on one thread.
std::vector<TankLine> TraceFieldLines(const TankSeries& series, int count, int firstNumber = 1,
                                      const SweepThreads& threads = {});
