#pragma once

#include <ostream>

#include "comparison.h"
#include "field.h"
#include "mapoptions.h"

// Reads the file that --compare names, or standard input for "-", up to
// kMeasurementFileLimit bytes, and compares its points with the field, placed by --scale. Raises
// std::runtime_error naming the file, and the line where one is to blame: a file that cannot be
// read or does not parse, a point outside the tank, a floating-point fault at a point.
Comparison CompareMeasurementFile(const MapOptions& options, const Field& field);

// The table on stdout, in the file's notation.
void PrintComparisonTable(const Comparison& comparison, std::ostream& out);

// The summary of the differences on stderr.
void PrintComparisonSummary(const Comparison& comparison, std::ostream& err);
