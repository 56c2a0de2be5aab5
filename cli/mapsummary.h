#pragma once

#include <ostream>

#include "field.h"
#include "mapoptions.h"
#include "progressline.h"

// Sweeps the field's map and prints its size and the number of points in each colour band,
// and of those without a potential if there are any, once the progress line is erased.
void PrintMapSummary(const MapOptions& options, const Field& field, std::ostream& out,
                     ProgressLine& progress);
