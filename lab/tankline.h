#pragma once

#include <vector>

// A point of the tank in pixels, on the probe's axes: x to the right, y downwards.
struct LinePoint {
    double x = 0;
    double y = 0;
};

enum class LineKind { Equipotential, Field };

// One polyline of a figure, its vertices in order along it. `value` is the level in volts
// of an equipotential, and the potential where a field line starts.
inline const char* LineKindName(LineKind kind) {
    return kind == LineKind::Equipotential ? "equipotential" : "field";
}

struct TankLine {
    LineKind kind = LineKind::Equipotential;
    double value = 0;
    int number = 0;  // names the line within its set, from 1
    std::vector<LinePoint> points;
};
