#pragma once

#include "extended.h"

// The potential's gradient at a point, in volts per tank pixel.
struct FieldGradient {
    Extended dVdx = 0;
    Extended dVdy = 0;
};
