#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bandcolor.h"
#include "mathfaults.h"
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

// The engines by the names that the command line and the Python module take.
inline constexpr std::array<std::pair<std::string_view, SweepEngine>, 2> kSweepEngineNames{{
    {"fast", SweepEngine::Fast},
    {"literal", SweepEngine::Literal},
}};

// The engine of that name, or nothing when no engine has it.
std::optional<SweepEngine> SweepEngineNamed(std::string_view name);

// (Length + 1) columns of (Height + 1) points; no point at all when a side is negative.
struct Grid {
    std::int64_t columns;
    std::int64_t rows;
    std::int64_t Points() const { return columns * rows; }
    bool Empty() const { return Points() == 0; }

    // The point a sweep visits after `visited` others, in its column-by-column order:
    // where a fault arises, given how many points the sweep handed on before it.
    std::int64_t XAfter(std::int64_t visited) const { return visited / rows; }
    std::int64_t YAfter(std::int64_t visited) const { return visited % rows; }
};

Grid GridOf(const TTankInput& input);

struct GridPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// A fault's message with the point where it arose: "Floating point overflow at (x, y)".
std::string MessageAtPoint(const std::string& message, const std::string& x, const std::string& y);
std::string MessageAtPoint(const std::string& message, GridPoint point);

// How many threads a sweep may use. Each worker thread first runs setUpThread, which puts
// its floating-point unit in the program's state as the calling thread's is. Small maps
// stay on the calling thread.
struct SweepThreads {
    int count = 1;
    std::function<void()> setUpThread;
    // Below this many point-harmonics a map takes about a millisecond on one thread, and
    // starting threads would cost more than they save.
    double parallelWork = 2e6;

    // The worker threads for a map of this size: 1 means the calling thread alone.
    int WorkersFor(std::int64_t columns, std::size_t rows, std::size_t harmonicsInUse) const;
};

// Visits the grid points (x, y), 0 <= x <= Length, 0 <= y <= Height, column by column
// (x outer, y inner, both ascending) and hands each potential to the sink. Nothing is
// visited when either side is negative. A floating-point fault ends the sweep at the
// point where it arises; the points before it have been visited. The series sums the
// given number of harmonics.
// The machine's cores (at least 1): the threads a sweep uses unless told otherwise.
int MachineThreads();

// The fast engine may spread the map over threads; the literal one stays on the calling
// thread.
void SweepPotentials(const TTankInput& input, PotentialSink& sink,
                     SweepEngine engine = SweepEngine::Fast, int terms = kDefaultTerms,
                     const SweepThreads& threads = {});

// Paints the map: for every grid point in sweep order, one progress step and then the
// pixel in its band colour (N = VMax / 10).
void DrawMap(const TTankInput& input, PixelSurface& surface, ProgressIndicator& progress,
             SweepEngine engine = SweepEngine::Fast);

// Hands every point on to its target and counts it, so that a fault that ends the sweep
// can be placed on the grid. AfterPoint is a face's hook, run after each point (the Python
// module lets Python handle its signals there); it may throw to end the sweep.
class CountingSink : public PotentialSink {
public:
    explicit CountingSink(PotentialSink& target) : target_(target) {}

    void Visit(std::int32_t x, std::int32_t y, double potential) final {
        target_.Visit(x, y, potential);
        ++visited_;
        AfterPoint(visited_);
    }

    // The grid point that a sweep visits next, where a fault arises.
    GridPoint NextPoint(const Grid& grid) const {
        return {grid.XAfter(visited_), grid.YAfter(visited_)};
    }

protected:
    virtual void AfterPoint(std::int64_t /*visited*/) {}

private:
    PotentialSink& target_;
    std::int64_t visited_ = 0;
};

// Sweeps the whole map through `counted` (SweepPotentials) and hands a floating-point
// fault, with the grid point where it arose, to `raise`, which throws the face's own
// error: raise(const EMathError&, GridPoint).
template <typename Raise>
void SweepNamingFaults(const TTankInput& input, CountingSink& counted, SweepEngine engine,
                       int terms, Raise raise, const SweepThreads& threads = {}) {
    try {
        SweepPotentials(input, counted, engine, terms, threads);
    } catch (const EMathError& fault) {
        raise(fault, counted.NextPoint(GridOf(input)));
    }
}
