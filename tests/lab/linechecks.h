#pragma once

#include <memory>
#include <string>
#include <vector>

#include "potentialgrid.h"
#include "seriesfield.h"
#include "tankline.h"

// A tank with its series and its swept grid, built once per name and kept for the whole
// test program: the series is slow at real points, so the tanks are shared.
struct SweptTank {
    TTankInput input;
    SeriesField series;
    PotentialGrid grid;
};
const SweptTank& Swept(const TTankInput& input);

// The series' default levels: the band edges between its plates.
std::vector<double> BandEdges(const TTankInput& input);

bool InsideTank(const TTankInput& input, LinePoint point);
double Distance(LinePoint a, LinePoint b);
