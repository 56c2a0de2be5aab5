#pragma once

#include <ostream>

#include "comparison.h"
#include "field.h"
#include "mapoptions.h"
#include "scanmap.h"

// --field-compare: the scan's field against the theory's (CompareScanField). Raises
// std::runtime_error for a table whose points give no triangle: fewer than three distinct
// points, or all on one line.
ScanFieldComparison CompareMeasuredField(const Comparison& comparison, const Field& field);

// "x,y,measured_e,theory_e,measured_angle,theory_angle" and a row per triangle, in the
// shortest texts that read back to the same doubles.
std::string FieldComparisonTable(const ScanFieldComparison& compared);

// "median |E| difference R %, median angle A degrees over N triangles" on stderr.
void PrintFieldComparisonSummary(const ScanFieldComparison& compared, std::ostream& err);
