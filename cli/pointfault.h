#pragma once

#include <stdexcept>

#include "mapsweep.h"
#include "mathfaults.h"

// A floating-point fault with the grid point where it arose, "Floating point overflow at (x, y)".
class PointFault : public std::runtime_error {
public:
    PointFault(const EMathError& fault, GridPoint point)
        : std::runtime_error(MessageAtPoint(fault.Message(), point)) {}
};
