#pragma once

#include <vector>

#include "field.h"
#include "sweepthreads.h"
#include "tankline.h"

// The field line from `seed` along E = -grad V, the field's gradient.
//
// Method: the unit-speed flow dp/ds = E / |E| integrated by Boost.Odeint's dense-output
// Dormand-Prince 5(4) stepper (absolute tolerance 1e-5 px). Vertices are taken from its
// dense output at most 1 px apart, closer where the line bends, so that a chord turns less
// than 2 degrees against its neighbouring half-chords and so stays within 3 degrees of the
// field. The potential falls strictly from vertex to vertex.
//
// Ends: on the edge of an electrode it meets (its last vertex there, to 1e-6 px); before
// an insulator or a region without a potential; where the line leaves the tank (its last vertex on
// the wall it meets); where the potential stops falling or the stepper needs steps below 1e-6 px,
// as at a saddle point, where the field vanishes, or beside a corner between plates at different
// voltages, where the truncated series rings; and after 20 times the tank's perimeter, which no
// line of a gradient field needs.
std::vector<LinePoint> TraceFieldLine(const Field& field, LinePoint seed);

// The field line through `seed` towards `level`, traced as TraceFieldLine traces it:
// downhill when `level` lies below the potential at the seed, else uphill against E, the
// potential then rising strictly from vertex to vertex. It ends as TraceFieldLine's lines
// end, or early at the first vertex at which the potential reaches `level`.
std::vector<LinePoint> TraceFieldLineTo(const Field& field, LinePoint seed, Extended level);

// The field line from `seed` (TraceFieldLine), valued with the potential at its seed.
TankLine FieldLineFrom(const Field& field, LinePoint seed, int number);

// The lines from the field's seeds (Field::FieldLineSeeds), numbered from `firstNumber`
// on, each valued with the potential at its seed.
// The lines are independent: with threads, they are traced side by side, with the same
// points and numbers as on one thread.
std::vector<TankLine> TraceFieldLines(const Field& field, int count, int firstNumber = 1,
                                      const SweepThreads& threads = {});
