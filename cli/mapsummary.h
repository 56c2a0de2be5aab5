#pragma once

#include <ostream>

#include "mapoptions.h"
#include "progressline.h"

// Sweeps the map and prints its size and the number of points in each colour band, once
// the progress line is erased.
void PrintMapSummary(const MapOptions& options, std::ostream& out, ProgressLine& progress);
