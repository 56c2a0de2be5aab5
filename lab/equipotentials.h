#pragma once

#include <vector>

#include "potentialgrid.h"
#include "tankinput.h"
#include "tankline.h"
#include "tankseries.h"

// The band edges N, 2N, ..., 9N (N = VMax / 10, each product rounded to double) that lie
// strictly between the lowest and the highest plate voltage, in rising order.
std::vector<double> DefaultLevels(const TTankInput& input);

// The equipotentials at each level, in the order given, numbered from `firstNumber` on.
//
// Method: marching squares over the grid's cells, a grid point counting as above the level
// when its value is at least the level. Each vertex is the root of the series on a cell
// edge whose ends lie on either side, found by TOMS 748 on TankSeries::Potential itself,
// so it lies on its level within 1e-8 V; consecutive vertices share a cell (at most
// sqrt 2 px apart) and all lie in the tank. A cell whose four edges are crossed is split
// by the series at its centre, so the two branches through a saddle come out as separate
// lines. A line runs with its higher side on its left as seen on the screen; an open line
// begins and ends on the tank's edge, a closed one repeats its first vertex at its end.
//
// The pieces are the lines of the true potential, which has no extremum inside the tank:
// each side of a piece must touch a plate beyond the level on that side. A piece without
// that, a closed one included, comes of the truncated series' 0 at a corner point, of its
// ringing about a plate's voltage or of its rounding where it is flat, and is left out. Pieces that
// the ringing parts where it dips past the level right at a plate are joined into one line along
// the plate: there, and only there, consecutive vertices lie farther apart, on that plate. With
// threads, the levels are traced side by side, with the same lines and numbers.
std::vector<TankLine> TraceEquipotentials(const TankSeries& series, const PotentialGrid& grid,
                                          const std::vector<double>& levels, int firstNumber = 1,
                                          const SweepThreads& threads = {});
