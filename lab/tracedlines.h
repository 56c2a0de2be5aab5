#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "comparison.h"
#include "field.h"
#include "potentialgrid.h"
#include "scanmap.h"
#include "tablekind.h"
#include "tankline.h"

// Traced when most of the rows share their measured value, compared as numbers, with at
// least two others; a scan otherwise. `asked` overrides the guess: a grid scan of a
// uniform field has whole columns of one value.
TableKind KindOfTable(const std::vector<ComparedPoint>& points,
                      std::optional<TableKind> asked = std::nullopt);

// One of the student's equipotentials: the points of one measured value, joined in their
// order along the theory's line of that value.
struct TracedLine {
    double value = 0;
    std::vector<std::size_t> points;  // indices of the table's points, in their order
    // The points' positions in tank pixels in that order; on a closed theory line the first
    // is repeated at the end, as the theory's closed lines are written.
    std::vector<LinePoint> vertices;
    bool closed = false;
    // |offset| over the points that have one, in the table's unit; 0 when none has.
    std::size_t withOffset = 0;
    double meanOffset = 0;
    double largestOffset = 0;
};

// The lines of the values that at least three points share, in rising order of value.
//
// Each point's foot (where its offset leads, worked out here for a point compared without
// offsets, or the point itself when it has none) is
// placed at its nearest point on the theory's equipotentials of its value
// (TraceEquipotentials over `grid`), as a piece and the arc length along it; the points
// follow in the order of the pieces and of the arc length, so that points in any order
// give one line. The line is closed when all its points lie on one closed piece.
// A value that the theory's field does not reach keeps the table's order.
// `scale`: tank pixels per unit of the table, for the offsets worked out here.
std::vector<TracedLine> TracedLines(const Field& field, const PotentialGrid& grid,
                                    const std::vector<ComparedPoint>& points,
                                    long double scale = 1);

// The student's own equipotentials of a compared table: a traced table's lines, or a scan's
// contours at `levels` over its Delaunay map (none, with the map's problem, where its points
// give no triangle), as TankLines numbered from 1, valued with their level.
struct StudentLines {
    TableKind kind = TableKind::Scan;
    std::vector<TankLine> lines;
    std::vector<TracedLine> traced;  // a traced table's, with their offsets
    std::optional<ScanProblem> problem;
};
StudentLines StudentLinesOf(const Field& field, const PotentialGrid& grid,
                            const Comparison& comparison, const std::vector<double>& levels,
                            std::optional<TableKind> asked = std::nullopt);
