/*
 * Builds triangles from the points of a finished comparison, sets the measured field against the
 * theory's on them, and formats the result as a CSV table and a one-line summary.
 */
#include "fieldcompare.h"

#include <stdexcept>

#include "csvrows.h"
#include "numbertext.h"

ScanFieldComparison CompareMeasuredField(const Comparison& comparison, const Field& field) {
    const ScanMap map = TriangulateScan(field, comparison.points);
    // Both problems are raised before CompareScanField runs, so it never receives a map marked
    // with either; the message starts with the file name kept in the comparison.
    if (map.problem == ScanProblem::TooFewPoints)
        throw std::runtime_error(comparison.fileName +
                                 ": --field-compare needs three distinct points or more");
    if (map.problem == ScanProblem::Collinear)
        throw std::runtime_error(comparison.fileName +
                                 ": --field-compare needs points that are not all on one line");
    return CompareScanField(field, map, comparison.scale);
}

std::string FieldComparisonTable(const ScanFieldComparison& compared) {
    std::string table;
    CsvRow(table)
        .Text("x")
        .Text("y")
        .Text("measured_e")
        .Text("theory_e")
        .Text("measured_angle")
        .Text("theory_angle");
    // With no triangles the table is the header alone.
    for (const TriangleField& triangle : compared.triangles)
        CsvRow(table)
            .Number(triangle.centroid.x)
            .Number(triangle.centroid.y)
            .Number(triangle.measuredE)
            .Number(triangle.theoryE)
            .Number(triangle.measuredAngle)
            .Number(triangle.theoryAngle);
    return table;
}

void PrintFieldComparisonSummary(const ScanFieldComparison& compared, std::ostream& err) {
    err << "field over " << compared.triangles.size()
        << (compared.triangles.size() == 1 ? " triangle" : " triangles");
    // The median is a fraction and is printed in percent: 0.25 becomes 25. When it is absent, its
    // phrase is left out, comma included.
    if (compared.medianRelativeDifference)
        err << ", median |E| difference "
            << FloatText(*compared.medianRelativeDifference * 100, '.') << " %";
    // Tested separately, because either median can be absent without the other.
    if (compared.medianAngle)
        err << ", median angle " << FloatText(*compared.medianAngle, '.') << " degrees";
    err << '\n';
}
