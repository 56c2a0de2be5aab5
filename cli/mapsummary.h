#pragma once

#include <ostream>

#include "mapoptions.h"

// Sweeps the map and prints its size and the number of points in each colour band.
void PrintMapSummary(const MapOptions& options, std::ostream& out);
