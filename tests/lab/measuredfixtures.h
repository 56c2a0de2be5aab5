#pragma once

#include <cmath>

#include "electrodefield.h"

// The solved layouts that the measured lines are held against.

// The coax: a disc of radius 10 at 100 V, centred a fraction of a pixel off the grid, in a
// ring from 60 px at 0 V, in a 150 px square tank.
inline constexpr double kCoaxX = 75.37, kCoaxY = 75.61;
inline double CoaxPotential(double r) { return 100 * std::log(r / 60) / std::log(10.0 / 60); }
// |E| at radius r, in volts per pixel.
inline double CoaxFieldStrength(double r) { return 100 / (r * std::log(60.0 / 10)); }
const ElectrodeField& CoaxField();

// Plates at 10 V on the left and 0 V on the right of a 100 x 40 tank, insulating top and
// bottom: V = 10 (1 - x / 100).
const ElectrodeField& UniformField();
// The same with an insulating disc of radius 8 at (50, 20).
ElectrodeField BlockedUniformField();
