#pragma once

#include <vector>

#include "field.h"
#include "potentialgrid.h"
#include "tankline.h"

// How many field lines a lab figure draws unless asked otherwise, and at most.
inline constexpr int kDefaultFieldLines = 12;
inline constexpr int kMaxFieldLines = 1000;

// The lines of a lab figure: the equipotentials at `levels`, then `fieldLines` field
// lines, numbered on from the last equipotential.
std::vector<TankLine> TraceFigureLines(const Field& field, const PotentialGrid& grid,
                                       const std::vector<double>& levels, int fieldLines,
                                       const SweepThreads& threads = {});
