#pragma once

#include <vector>

#include "potentialgrid.h"
#include "tankline.h"
#include "tankseries.h"

// The lines of a lab figure: the equipotentials at `levels`, then `fieldLines` field
// lines, numbered on from the last equipotential.
std::vector<TankLine> TraceFigureLines(const TankSeries& series, const PotentialGrid& grid,
                                       const std::vector<double>& levels, int fieldLines);
