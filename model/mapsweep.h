#pragma once

#include <cstdint>

#include "bandcolor.h"
#include "potential.h"
#include "tankinput.h"

// Where a map's pixels go. Writes outside the surface are clipped away by it.
class PixelSurface {
public:
    virtual ~PixelSurface() = default;
    virtual void SetPixel(std::int32_t x, std::int32_t y, ColorValue color) = 0;
};

// Counts the points of a map as they are done.
class ProgressIndicator {
public:
    virtual ~ProgressIndicator() = default;
    virtual void StepIt() = 0;
};

// Receives every grid point of a sweep with its potential rounded to double.
class PotentialSink {
public:
    virtual ~PotentialSink() = default;
    virtual void Visit(std::int32_t x, std::int32_t y, double potential) = 0;
};

// How a sweep computes its potentials. Both give the same bits and the same faults at
// the same points; the literal one evaluates PotentialAt afresh at every point.
enum class SweepEngine { Literal, Fast };

// (Length + 1) columns of (Height + 1) points; no point at all when a side is negative.
struct Grid {
    std::int64_t columns;
    std::int64_t rows;
    std::int64_t Points() const { return columns * rows; }

    // The point a sweep visits after `visited` others, in its column-by-column order:
    // where a fault arises, given how many points the sweep handed on before it.
    std::int64_t XAfter(std::int64_t visited) const { return visited / rows; }
    std::int64_t YAfter(std::int64_t visited) const { return visited % rows; }
};

Grid GridOf(const TTankInput& input);

// Visits the grid points (x, y), 0 <= x <= Length, 0 <= y <= Height, column by column
// (x outer, y inner, both ascending) and hands each potential to the sink. Nothing is
// visited when either side is negative. A floating-point fault ends the sweep at the
// point where it arises; the points before it have been visited. The series sums the
// given number of harmonics.
void SweepPotentials(const TTankInput& input, PotentialSink& sink,
                     SweepEngine engine = SweepEngine::Fast, int terms = kDefaultTerms);

// Paints the map: for every grid point in sweep order, one progress step and then the
// pixel in its band colour (N = VMax / 10).
void DrawMap(const TTankInput& input, PixelSurface& surface, ProgressIndicator& progress,
             SweepEngine engine = SweepEngine::Fast);
