#pragma once

#include <string>
#include <vector>

#include "field.h"
#include "layoutsolution.h"

// The field of a layout of electrodes, as its solution gives it.
//
// Its own rules: a point inside an electrode is at the electrode's voltage, with no
// gradient; a point inside an insulator or in a region that nothing fixes has no
// potential (ENoPotential), and the sweep hands such a grid point on as NaN, which every
// sink shows as a point without a potential. Field lines start where the current leaves a
// conductor and end on a conductor, an insulator or an undefined region.
class ElectrodeField : public Field {
public:
    // `name` is how the caption names the layout: a preset's name or the file's.
    ElectrodeField(LayoutSolution solution, std::string name);

    std::int32_t Length() const override { return solution_.Layout().length; }
    std::int32_t Height() const override { return solution_.Layout().height; }
    Extended Potential(Extended x, Extended y) const override;
    FieldGradient Gradient(Extended x, Extended y) const override;
    // On the calling thread: the solution is at hand, and reading it out is no work to share.
    void Sweep(PotentialSink& sink, const SweepThreads& threads = {},
               ColumnRange columns = {}) const override;
    PointMatter MatterAt(Extended x, Extended y) const override;
    // The lowest and highest fixed voltage, of plates and electrodes.
    VoltageRange Voltages() const override;
    FieldCaption Caption() const override;
    // The plate walls only; an insulating wall holds no plate.
    std::vector<WallPlate> Plates() const override;
    // On contours 1 px outside every electrode and 1 px inside every plate wall, at equal
    // steps of the flux that leaves the conductors there (sampled every half pixel); none
    // when no current leaves anything.
    std::vector<LinePoint> FieldLineSeeds(int count) const override;

    const LayoutSolution& Solution() const { return solution_; }
    const std::string& Name() const { return name_; }
    // The voltage of the layout's electrode `index`: its own, or the solved one of a
    // floating electrode (NaN when nothing fixes it).
    double ElectrodeVolts(std::size_t index) const override;
    const ElectrodeLayout* Electrodes() const override { return &solution_.Layout(); }

private:
    LayoutSolution solution_;
    std::string name_;
};

// The solution of `layout` whose node values and conductor volts (LayoutSolution's) a solve
// elsewhere gave, to `accuracy`, as another worker or process hands them on: the same
// solution, without solving again; its report holds the accuracy alone. Throws
// std::invalid_argument when their counts are not the layout's, and LayoutError as
// BuildProblem does.
LayoutSolution SolutionOfNodes(const ElectrodeLayout& layout, std::vector<double> nodes,
                               std::vector<double> conductorVolts,
                               SolveAccuracy accuracy = SolveAccuracy::Full);
