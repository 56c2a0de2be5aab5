#pragma once

#include <ostream>

#include "field.h"
#include "mapoptions.h"

// --field-at: "X,Y: Ex Ey |E|" on stdout for each point asked, in the order asked, X and Y
// as written. A point without a field (beyond the tank, in an insulator, a floating-point
// fault) is named on stderr, and the others still print. Returns whether every point had
// its field.
bool PrintTheoryFields(const MapOptions& options, const Field& field, std::ostream& out,
                       std::ostream& err);
