#pragma once

#include "electrodelayout.h"

// Checks that two layouts hold the same tank, walls, electrodes and insulators, each
// number equal.
void ExpectSameLayout(const ElectrodeLayout& got, const ElectrodeLayout& expected);
