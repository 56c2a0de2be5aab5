#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "measurements.h"
#include "tankinput.h"

// A measured point beside the series' value there.
struct ComparedPoint {
    MeasurementRow row;
    long double x = 0, y = 0;  // in tank pixels, the file's coordinates times the scale
    double theory = 0;         // the potential, rounded to double as the map rounds it
    double difference = 0;     // measured - theory
};

// The measured points of a file against the series, for the table, the summary and the
// figure.
struct Comparison {
    std::string fileName;
    MeasurementDialect dialect = MeasurementDialect::Comma;
    long double scale = 1;
    std::vector<ComparedPoint> points;  // in the file's order, at least one
    long double meanDifference = 0;
    long double rmsDifference = 0;
    std::size_t largest = 0;  // the first point with the largest |difference|
};

// Places a file's points in the tank by `scale` (tank pixels per unit of the file's
// coordinates) and evaluates the series of `terms` harmonics at each. Raises
// std::runtime_error "name:line: reason" for a point outside the tank or a floating-point
// fault at a point (a difference beyond a double is an overflow).
Comparison CompareMeasurements(const MeasurementTable& table, const std::string& fileName,
                               const TTankInput& input, int terms, long double scale);

// "x,y,measured,theory,difference" and a row per point, in the file's dialect.
std::string ComparisonTable(const Comparison& comparison);

// "N points, mean difference D V, RMS difference R V, largest |difference| M V at (x, y)",
// without a line end.
std::string ComparisonSummary(const Comparison& comparison);
