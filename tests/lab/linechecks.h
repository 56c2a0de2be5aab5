#pragma once

#include <memory>
#include <string>

#include "potentialgrid.h"
#include "tankline.h"
#include "tankseries.h"

// A tank with its series and its swept grid, built once per name and kept for the whole
// test program: the series is slow at real points, so the tanks are shared.
struct SweptTank {
    TTankInput input;
    TankSeries series;
    PotentialGrid grid;
};
const SweptTank& Swept(const TTankInput& input);

bool InsideTank(const TTankInput& input, LinePoint point);
double Distance(LinePoint a, LinePoint b);
