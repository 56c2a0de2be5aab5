#pragma once

#include <stdexcept>
#include <string>

#include "exceptions.h"

// A floating-point fault with the point where it arose, "Floating point overflow at (x, y)".
class PointFault : public std::runtime_error {
public:
    PointFault(const EMathError& fault, const std::string& x, const std::string& y)
        : std::runtime_error(MessageAtPoint(fault, x, y)) {}
};
