#pragma once

#include <vector>

#include "outputfile.h"
#include "potentialgrid.h"
#include "tankinput.h"
#include "tankline.h"

// A measured point on the figure: where it is, in tank pixels, and measured - theory.
struct FigureMeasurement {
    double x = 0;
    double y = 0;
    double difference = 0;
};

// What a figure shows: the tank's map from its swept grid, which has points, and the lines
// computed on it.
struct FigureContent {
    const TTankInput& input;
    const PotentialGrid& grid;
    const std::vector<TankLine>& lines;
    int terms;
    std::vector<FigureMeasurement> measurements;  // none: no markers, no scale bar
    double measurementScale = 1;                  // tank pixels per unit of the measurements
};

// The figure as an SVG whose unit is one tank pixel, its labels 9 units high or more on a
// large tank.
void WriteFigureSvg(OutputFile& file, const FigureContent& content);

// The figure on one A4 page, the tank scaled to fit and the labels 9 pt high.
void WriteFigurePdf(OutputFile& file, const FigureContent& content);
