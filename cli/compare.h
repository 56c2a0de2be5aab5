#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "mapoptions.h"
#include "measurements.h"

// A measured point beside the series' value there.
struct ComparedPoint {
    MeasurementRow row;
    long double x = 0, y = 0;  // in tank pixels, the file's coordinates times the scale
    double theory = 0;         // the potential, rounded to double as the map rounds it
    double difference = 0;     // measured - theory
};

// What --compare found, for the table, the summary and the figure.
struct Comparison {
    std::string fileName;
    MeasurementDialect dialect = MeasurementDialect::Comma;
    long double scale = 1;
    std::vector<ComparedPoint> points;  // in the file's order, at least one
    long double meanDifference = 0;
    long double rmsDifference = 0;
    std::size_t largest = 0;  // the first point with the largest |difference|
};

// Reads the file that --compare names, places its points in the tank by --scale and
// evaluates the series of --terms harmonics at each. Raises std::runtime_error naming
// the file, and the line where one is to blame: a file that cannot be read or does not
// parse, a point outside the tank, a floating-point fault at a point.
Comparison CompareMeasurements(const MapOptions& options);

// The same from a file's text already read and parsed.
Comparison CompareMeasurements(const MeasurementTable& table, const std::string& fileName,
                               const TTankInput& input, int terms, long double scale);

// "x,y,measured,theory,difference" and a row per point, in the file's dialect.
void PrintComparisonTable(const Comparison& comparison, std::ostream& out);

// "N points, mean difference D V, RMS difference R V, largest |difference| M V at (x, y)".
void PrintComparisonSummary(const Comparison& comparison, std::ostream& err);
