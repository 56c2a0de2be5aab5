#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mapsweep.h"
#include "seriesfactors.h"
#include "tankinput.h"

// A map sweep that gives, for every grid point, the same double as
// CheckedToDouble(PotentialAt(input, x, y, terms)), bit for bit, and the same fault at the
// same point, without evaluating the series afresh at every point.
//
// Method: the series' factors (seriesfactors.h): the tank factors once per map, the row
// factors once per row, the column factors once per column; a point costs one
// multiplication and one rounded addition per term in use.
//
// Faults and the other special cases all go back to PotentialAt, which raises the fault
// or gives the value:
// - a fault (or a non-finite value) in the tank factors, e.g. Height = 0, Length = 0, a
//   side more than 11356.52 / (terms pi) times the other (72.3 for 50 harmonics), or a
//   non-finite voltage: the whole map is swept literally (those tanks fault at their
//   first point);
// - a fault in a column's or row's factors: that column's or row's points;
// - invalid, division by zero, overflow or underflow raised by a point's own arithmetic:
//   that point.
// Potentials are computed a column ahead and handed to the sink in sweep order, on the
// calling thread; a literal point is evaluated when its turn comes, so the points visited
// before a fault are the same.
//
// Memory: TableBytes(), at most kMaxTableBytes: each row's factors of the harmonics in
// use (48 bytes a harmonic, up to 500 of them) and a double and two flags per row. Taller
// tanks are swept literally.
//
// Agreement: every point of the tanks in tests/model/fastsweep_test.cpp (the defaults,
// tiny, flat, tall and one-wide tanks, mixed and extreme voltages, the largest working
// ratios for 1 to 1000 harmonics, and the faulting sizes) is bit-identical to the literal
// sweep, with the same fault after the same points.
class FastSweep {
public:
    static constexpr std::size_t kMaxTableBytes = std::size_t{32} << 20;

    // Requires SeriesFactors::Supports(terms).
    FastSweep(const TTankInput& input, int terms);

    // False when the literal sweep must run instead (see above).
    bool Usable() const { return usable_; }

    // The bytes that the sweep's tables take for this tank.
    std::size_t TableBytes() const;

    // Visits the grid points in sweep order. Requires Usable().
    void Run(PotentialSink& sink);

private:
    static constexpr int kBlock = 16;  // rows evaluated together

    // One column's factors and potentials, and which of them must be evaluated literally;
    // kept across columns so that a sweep allocates them once.
    struct Column {
        std::vector<LineFactors> factors;
        std::vector<double> value;
        std::vector<unsigned char> literal;
    };

    void PrepareRows();
    void BlockValues(const LineFactors* column, const LineFactors* const rows[kBlock],
                     double values[kBlock]) const;
    void ComputeColumn(std::int32_t x, Column& column) const;
    void Deliver(std::int32_t x, const Column& column, PotentialSink& sink) const;

    TTankInput input_;
    int terms_;
    SeriesFactors factors_;
    bool usable_ = false;
    std::vector<LineFactors> rows_;  // (Height + 1) x factors_.HarmonicsInUse()
    std::vector<unsigned char> rowUsable_;
};
