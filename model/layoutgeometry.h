#pragma once

#include <array>
#include <cmath>
#include <optional>

#include "electrodelayout.h"
#include "layouterror.h"

// The geometric questions that a layout asks, answered on the exact shapes (closed sets:
// a point on an edge is inside). Every face and the solver ask them here.

bool InsideElectrode(const Electrode& electrode, double x, double y);
bool InsideInsulator(const Insulator& insulator, double x, double y);

// Whether no point of the electrode lies in the closed tank.
bool ElectrodeOutsideTank(const ElectrodeLayout& layout, const Electrode& electrode);

// Whether the two shapes share a point (they overlap or touch).
bool ElectrodesTouch(const Electrode& a, const Electrode& b);

// Whether the electrode reaches the wall's segment of the tank's edge.
bool ElectrodeTouchesWall(const ElectrodeLayout& layout, const Electrode& electrode, WallSide wall);

// Where a segment from (x, y) in the unit direction (dx, dy), of length `reach`, first
// meets the shape: the distance along it, or nothing. From a point inside, 0.
std::optional<double> ElectrodeHitAlong(const Electrode& electrode, double x, double y, double dx,
                                        double dy, double reach);
std::optional<double> InsulatorHitAlong(const Insulator& insulator, double x, double y, double dx,
                                        double dy, double reach);

// The parts of that segment that lie inside the insulator, as distances [from, to] along
// it, in order: none, one, or two where it passes through a ring's hole.
struct SegmentPart {
    double from = 0;
    double to = 0;
};
struct SegmentParts {
    std::array<SegmentPart, 2> parts{};
    int count = 0;

    const SegmentPart* begin() const { return parts.data(); }
    const SegmentPart* end() const { return parts.data() + count; }
};
SegmentParts InsulatorPartsAlong(const Insulator& insulator, double x, double y, double dx,
                                 double dy, double reach);

// The length of (dx, dy), by the square root, which IEEE arithmetic rounds alike everywhere
// (std::hypot's last bit differs between C libraries).
inline double PlainLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// The smallest axis-aligned box that holds the shape.
struct ShapeBounds {
    double left = 0, top = 0, right = 0, bottom = 0;
};
ShapeBounds ElectrodeBounds(const Electrode& electrode);
ShapeBounds InsulatorBounds(const Insulator& insulator);
