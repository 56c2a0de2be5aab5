#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "electrodelayout.h"
#include "extended.h"
#include "fieldgradient.h"
#include "grid.h"
#include "mathfaults.h"
#include "potentialsink.h"
#include "sweepthreads.h"
#include "tankline.h"

// What the lab asks of a potential in the tank, whatever solves it: the equipotentials,
// the field lines, the comparison of measured points, the figure and the probe take a
// Field. Values are in volts and tank pixels, on the probe's axes, in extended precision.

// Where a field has no potential to give: a point in a region that nothing fixes, a point
// inside an insulator, or a point beyond the tank of a field that holds nothing there.
// Thrown by Potential and Gradient, as a floating-point fault is thrown as EMathError.
enum class NoPotential { Undefined, InsideInsulator, OutsideTank };

class ENoPotential : public Exception {
public:
    explicit ENoPotential(NoPotential reason);
    NoPotential Reason() const { return reason_; }

private:
    NoPotential reason_;
};

// What lies at a point of the tank.
enum class Matter { Medium, Electrode, Insulator, Undefined };

struct PointMatter {
    Matter matter = Matter::Medium;
    double volts = 0;  // an electrode's
};

// The lowest and the highest voltage that the field's conductors are held at.
struct VoltageRange {
    double lowest = 0;
    double highest = 0;
};

// The four-plate tank's series, as the caption names it.
struct SeriesCaption {
    std::int32_t length = 0;
    std::int32_t height = 0;
    int harmonics = 0;
};

// A layout of electrodes, as the caption names it.
struct LayoutCaption {
    std::string name;
    std::int32_t length = 0;
    std::int32_t height = 0;
};

// What the figure's caption says of a field: its kind, with its values.
using FieldCaption = std::variant<SeriesCaption, LayoutCaption>;

enum class TankSide { Top, Right, Bottom, Left };

// A plate along one of the tank's walls, named by its number (V1 ... V4) and voltage.
struct WallPlate {
    TankSide side = TankSide::Top;
    int number = 0;
    double volts = 0;
};

class Field {
public:
    virtual ~Field() = default;

    // The tank's size in pixels: the grid has Length + 1 columns of Height + 1 points.
    virtual std::int32_t Length() const = 0;
    virtual std::int32_t Height() const = 0;

    // The potential and its gradient (volts per pixel) at a real point. A floating-point
    // fault raises EMathError; a point without a potential raises ENoPotential.
    virtual Extended Potential(Extended x, Extended y) const = 0;
    virtual FieldGradient Gradient(Extended x, Extended y) const = 0;

    // Visits every grid point column by column, as SweepPotentials does, with the
    // potential rounded to double; a fault ends the sweep where it arises. Given a range of
    // columns, it visits those alone, as the whole sweep does within them. `threads` may
    // share the work of a field whose points cost some.
    virtual void Sweep(PotentialSink& sink, const SweepThreads& threads = {},
                       ColumnRange columns = {}) const = 0;
    // The columns of share `share` (0 to shares - 1) of a map swept in `shares` parts:
    // ranges in sweep order that together hold every column once, of about equal work.
    // Of equal widths, unless the field knows better.
    virtual ColumnRange SweepShare(int share, int shares) const;

    virtual PointMatter MatterAt(Extended x, Extended y) const;
    virtual VoltageRange Voltages() const = 0;
    virtual FieldCaption Caption() const = 0;
    // The plates that the figure draws along the walls, clockwise from the top one.
    virtual std::vector<WallPlate> Plates() const = 0;
    // The layout of electrodes and insulators that the field solves, for the figure to draw
    // (its walls without a plate are insulating); none when the field has no such layout.
    virtual const ElectrodeLayout* Electrodes() const { return nullptr; }
    // The voltage of the layout's electrode `index`: its own, or a floating one's solved
    // voltage (NaN where nothing fixes it).
    virtual double ElectrodeVolts(std::size_t index) const;

    // The pieces of an equipotential at `level` that belong to the potential itself, the
    // marching squares' pieces given: a solver's artefacts are left out, and pieces that
    // one line was broken into are joined. All of them, unless the field knows better.
    virtual std::vector<std::vector<LinePoint>> RealPieces(
        double level, std::vector<std::vector<LinePoint>> pieces) const;

    // Where `count` field lines start, where the field leaves its conductors: none when
    // it leaves nowhere.
    virtual std::vector<LinePoint> FieldLineSeeds(int count) const = 0;

    // The grid that Sweep visits.
    Grid PointGrid() const;
    bool Holds(long double x, long double y) const {
        return x >= 0 && x <= Length() && y >= 0 && y <= Height();
    }
};

// Sweeps the field, or its columns in `columns`, through `counted` and hands a
// floating-point fault, with the grid point where it arose, to `raise`, which throws the
// face's own error: raise(const EMathError&, GridPoint).
template <typename Raise>
void SweepNamingFaults(const Field& field, CountingSink& counted, Raise raise,
                       const SweepThreads& threads = {}, ColumnRange columns = {}) {
    try {
        field.Sweep(counted, threads, columns);
    } catch (const EMathError& fault) {
        const Grid grid = field.PointGrid();
        GridPoint point = counted.NextPoint(grid);
        point.x += columns.Within(grid).first;
        raise(fault, point);
    }
}
