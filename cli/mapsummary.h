#pragma once

#include <ostream>

#include "mapfield.h"
#include "progressline.h"

// Sweeps the field's map and prints its size and the number of points in each colour band,
// and of those without a potential if there are any, once the progress line is erased.
void PrintMapSummary(const MapField& map, std::ostream& out, ProgressLine& progress);
