#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "comparison.h"
#include "field.h"
#include "tankline.h"

// A student's scan as a map: the linear interpolation of the measured values over the
// Delaunay triangulation of the points, its contours, and its field against the theory's.

// Why a scan gives no map.
enum class ScanProblem {
    TooFewPoints,  // fewer than three distinct points
    Collinear,     // all the points on one line
};

struct ScanMap {
    // The distinct points in tank pixels (the first reading's where several share a lattice
    // point) and the measured value there: the mean of the readings that share the point.
    std::vector<LinePoint> points;
    std::vector<double> values;
    // Indices into points, counter-clockwise on the probe's axes (positive signed area
    // with y down), none of zero area.
    std::vector<std::array<std::size_t, 3>> triangles;
    double quantum = 0;  // the lattice's step in tank pixels
    std::optional<ScanProblem> problem;
};

// The Delaunay triangulation of the compared points, as the dual of Boost.Polygon's Voronoi
// diagram (robust predicates on integer sites; BSL-licensed, header-only, so it builds for
// WebAssembly as well).
//
// The points are quantised to 32-bit integers on a lattice of 1e-6 px (coarser for a tank
// over 2000 px across, so that its coordinates fit) for the triangulation alone, and points
// that fall on one lattice point are one, with the mean of their readings; the interpolation
// takes the points as read. Where four or more points share a circle,
// as on a regular grid, their Voronoi vertex is one polygon, cut into a fan of triangles.
// A triangle whose centroid or an edge's midpoint lies in an electrode, an insulator or a
// region without a potential is left out: the interpolation would bridge it. Every point
// lies in the tank, and so does every triangle.
ScanMap TriangulateScan(const Field& field, const std::vector<ComparedPoint>& points);

// The map's contours at each level, numbered from `firstNumber` on, in tank pixels.
// Method: on each triangle, the level's crossing of each edge whose ends lie on either side
// (a corner at the level counting as above), where the edge's linear interpolation equals
// the level; the segments joined across shared edges into polylines, which run with the
// higher side on their left as seen on the screen. A polyline that closes repeats its first
// vertex at its end.
std::vector<TankLine> ScanContours(const ScanMap& map, const std::vector<double>& levels,
                                   int firstNumber = 1);

// The interpolation's field on one triangle, E = -grad V, against the theory's at its
// centroid: magnitudes in volts per unit of the table, angles in degrees in [0, 360)
// counter-clockwise on the page from +x (from +x towards -y on the probe's axes).
struct TriangleField {
    LinePoint centroid;  // in the table's unit
    double measuredE = 0, theoryE = 0;
    double measuredAngle = 0, theoryAngle = 0;
};

struct ScanFieldComparison {
    std::vector<TriangleField> triangles;  // of the map's triangles where the theory has a field
    // The medians of | |E measured| - |E theory| | / |E theory| (over the triangles with a
    // theory's field) and of the angle between the two fields, in degrees from 0 to 180
    // (over the triangles where both have a direction); none over no triangle.
    std::optional<double> medianRelativeDifference;
    std::optional<double> medianAngle;
};

// `scale`: tank pixels per unit of the table. On exact data the measured field converges
// to the theory's at first order in the points' spacing: the series' values on jittered
// lattices of 8, 4 and 2 px give median |E| differences of 1.7 %, 0.81 % and 0.40 %, and
// median angles of 1.1, 0.50 and 0.23 degrees.
ScanFieldComparison CompareScanField(const Field& field, const ScanMap& map, long double scale);
