#pragma once

#include <cstdint>

#include "extended.h"
#include "fieldgradient.h"
#include "potential.h"
#include "seriesfactors.h"
#include "tankinput.h"

// The series of PotentialAt for one tank and number of harmonics, prepared once and then
// evaluated at many real points (the equipotentials' root-finding, the field lines'
// integration, measured points).
//
// Method: the series' factors (seriesfactors.h). The tank factors are computed once here;
// a call computes the column factors of x and the row factors of y, then sums the terms in
// use: four transcendental evaluations per odd k where PotentialAt makes twenty-four per k.
// Potential keeps the factors of the columns and rows it computed per thread (up to 4 MiB
// of them per axis), so that calls along a line of constant x or y compute only the other
// line's, and the points of a table measured on a grid only the lines they add. Measured on the
// default tank with 50 harmonics (bench/tankseries_bench.cpp): Potential about 10 times as fast as
// PotentialAtPoint, 20 times along a line; Gradient about 6 times.
//
// Potential(x, y) gives exactly PotentialAtPoint's bits, at integer and real points alike,
// and its faults at the same operation: wherever a factor or the point's own arithmetic
// raises a flag, the point is evaluated literally.
//
// Gradient(x, y) is the series differentiated term by term, in the same extended
// precision: for each harmonic, the terms with their sine or their profile replaced by its
// derivative times K / side, summed in order of k, x and y each as
//   ((A' + B') + (C' + D')) added to the running sum.
// Where the series' factors fault at the point it raises the series' fault there, and its
// own where only the derivative's arithmetic faults. Far outside the tank, where the
// potential's partial sums pass the range of a double, its derivatives, summed in extended
// precision, may still come out.
//
// Requires 0 <= terms <= kMaxTerms (std::out_of_range otherwise). The object is immutable
// once built; calls from several threads at once are safe.
class TankSeries {
public:
    explicit TankSeries(const TTankInput& input, int terms = kDefaultTerms);

    Extended Potential(Extended x, Extended y) const;
    FieldGradient Gradient(Extended x, Extended y) const;

    const TTankInput& Input() const { return input_; }
    int Terms() const { return terms_; }

private:
    TTankInput input_;
    int terms_;
    SeriesFactors factors_;
    std::uint64_t id_;  // names this series' factors in the per-thread cache of lines
};
