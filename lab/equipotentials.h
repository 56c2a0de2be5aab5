#pragma once

#include <vector>

#include "field.h"
#include "potentialgrid.h"
#include "tankline.h"

// The band edges N, 2N, ..., 9N (N = vmax / 10, each product rounded to double) that lie
// strictly between the field's lowest and highest voltage, in rising order.
std::vector<double> DefaultLevels(const Field& field, double vmax);

// The equipotentials at each level, in the order given, numbered from `firstNumber` on.
//
// Method: marching squares over the grid's cells, a grid point counting as above the level
// when its value is at least the level. Each vertex is the root of the field's potential on
// a cell edge whose ends lie on either side, found by TOMS 748 on Field::Potential itself,
// so it lies on its level within 1e-8 V; consecutive vertices share a cell (at most
// sqrt 2 px apart) and all lie in the tank. A cell whose four edges are crossed is split
// by the potential at its centre, so the two branches through a saddle come out as separate
// lines. A line runs with its higher side on its left as seen on the screen; an open line
// begins and ends on the tank's edge, a closed one repeats its first vertex at its end.
//
// The field then keeps the pieces that are lines of its potential (Field::RealPieces): the
// four-plate series leaves out those of its truncation, and joins along a plate the pieces
// that its ringing parts there, whose consecutive vertices lie farther apart on that plate.
// With threads, the levels are traced side by side, with the same lines and numbers.
std::vector<TankLine> TraceEquipotentials(const Field& field, const PotentialGrid& grid,
                                          const std::vector<double>& levels, int firstNumber = 1,
                                          const SweepThreads& threads = {});
