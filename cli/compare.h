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

// The table on stdout, in the file's notation; with tolerances (--meter, --position), with
// the columns offset, uncertainty and agrees.
void PrintComparisonTable(const Comparison& comparison, const Tolerances& tolerances,
                          std::ostream& out);

// The summary of the differences on stderr; with tolerances, a second line: how many points
// agree within their uncertainty, and those without an offset, by reason.
void PrintComparisonSummary(const Comparison& comparison, const Tolerances& tolerances,
                            std::ostream& err);
