#pragma once

#include <cstddef>
#include <exception>
#include <vector>

#include "field.h"
#include "potentialgrid.h"
#include "tankline.h"

// How many field lines a lab figure draws unless asked otherwise, and at most.
inline constexpr int kDefaultFieldLines = 12;
inline constexpr int kMaxFieldLines = 1000;

// The lines of a lab figure as parts that can be traced apart, on other threads or in
// other processes, and joined: part i < levels.size() is the equipotentials at levels[i],
// each part after them one field line from the field's seeds. The field must outlive it.
class FigureLineParts {
public:
    FigureLineParts(const Field& field, std::vector<double> levels, int fieldLines);
    // The same with the field lines' seeds given, as another FigureLineParts of the field
    // found them (Seeds()), so that the parts can be traced elsewhere without their search.
    FigureLineParts(const Field& field, std::vector<double> levels, std::vector<LinePoint> seeds);

    std::size_t Count() const;
    // The field lines' seeds, null when their search faulted.
    const std::vector<LinePoint>* Seeds() const { return seedsFault_ ? nullptr : &seeds_; }

    // The lines of one part, numbered from 1 within it. A fault of the field lines' seeds
    // is the first field line's.
    std::vector<TankLine> Trace(const PotentialGrid& grid, std::size_t part) const;

private:
    const Field& field_;
    std::vector<double> levels_;
    std::vector<LinePoint> seeds_;
    std::exception_ptr seedsFault_;
};

// The parts' lines in the parts' order, numbered on from 1 as TraceFigureLines numbers
// them.
std::vector<TankLine> JoinFigureLines(std::vector<std::vector<TankLine>> parts);

// The lines of a lab figure: the equipotentials at `levels`, then `fieldLines` field
// lines, numbered on from the last equipotential.
std::vector<TankLine> TraceFigureLines(const Field& field, const PotentialGrid& grid,
                                       const std::vector<double>& levels, int fieldLines,
                                       const SweepThreads& threads = {});
