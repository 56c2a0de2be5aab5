#pragma once

#include <cstdint>
#include <vector>

#include "mapsweep.h"
#include "tankinput.h"

// A map sweep that gives, for every grid point, the same double as
// CheckedToDouble(PotentialAt(input, x, y)), bit for bit, and the same fault at the same
// point, without evaluating the series afresh at every point.
//
// Method: every term of PotentialAt is a product of a factor that depends only on the
// tank and k, one that depends on (k, x) and one that depends on (k, y):
//   A = sin u * (sinh p * weightA)           B = sin u * (shapeB(p) * weightB)
//   C = sin w * (shapeC(r) * weightC)        D = sin w * (sinh r * weightD)
// The tank factors (the weights, tanh q, tanh s) are computed once per map, the row
// factors (sin u, shapeC * weightC, sinh r * weightD) once per row, the column factors
// (sin w, sinh p * weightA, shapeB * weightB) once per column, each with the very
// operations and grouping of PotentialAt on the same operands, so they carry the same
// bits. A point then costs one multiplication and one addition rounded to double per
// term, in the order of PotentialAt; each partial sum depends only on its own terms.
//
// Skipped terms: a plate's term at k is left out when its weight is exactly zero (the
// even k, where 1 - cos(k pi) is exactly 0, and every k of a plate at 0 V). With finite
// factors such a term is +0 or -0, and adding it leaves a partial sum unchanged unless
// the sum is -0. A sum starts at +0 and, since x + y is -0 only when both are -0, can
// become -0 only when a nonzero sum underflows to zero on its rounding to double, which
// raises the underflow flag; such points are recomputed literally.
//
// Faults and the other special cases all go back to PotentialAt, which raises the fault
// or gives the value:
// - a fault (or a non-finite value) in the tank factors, e.g. Height = 0, Length = 0 or a
//   side more than about 72.3 times the other, or a non-finite voltage: the whole map is
//   swept literally (those tanks fault at their first point);
// - a fault in a column's or row's factors: that column's or row's points;
// - invalid, division by zero, overflow or underflow raised by a point's own arithmetic:
//   that point.
// The factors of every k, skipped ones included, are computed and checked, so every
// operation that PotentialAt performs at a point is either checked here or cannot fault.
// Potentials are computed a column ahead and handed to the sink in sweep order, on the
// calling thread; a literal point is evaluated when its turn comes, so the points visited
// before a fault are the same.
//
// Memory: about 25 * 48 bytes per row (the row factors of the harmonics in use) and one
// column of doubles. Tanks of more than kMaxFastRows + 1 rows are swept literally.
//
// Agreement: every point of the tanks in tests/model/fastsweep_test.cpp (the defaults,
// tiny, flat, tall and one-wide tanks, mixed and extreme voltages, the largest working
// ratios 506 x 7 and 7 x 506, and the faulting sizes) is bit-identical to the literal
// sweep, with the same fault after the same points.
class FastSweep {
public:
    static constexpr std::int32_t kMaxFastRows = 1 << 14;

    explicit FastSweep(const TTankInput& input);

    // False when the literal sweep must run instead (see above).
    bool Usable() const { return usable_; }

    // Visits the grid points in sweep order. Requires Usable().
    void Run(PotentialSink& sink);

private:
    static constexpr int kTerms = 50;
    static constexpr int kBlock = 16;  // rows evaluated together

    struct Harmonic {
        long double K, tanhQ, tanhS, weightA, weightB, weightC, weightD;
    };
    // The factors of one harmonic on a grid line. A row y holds sin u (of A and B) and its
    // factors of C and D; a column x holds sin w (of C and D) and its factors of A and B.
    struct LineFactors {
        long double sine, profile1, profile2;
    };
    // Harmonics in use: indices into the stored factors, per plate.
    struct TermList {
        int count = 0;
        unsigned char index[kTerms] = {};
        void Add(int i) { index[count++] = static_cast<unsigned char>(i); }
    };
    // One column's factors and potentials, and which of them must be evaluated literally;
    // kept across columns so that a sweep allocates them once.
    struct Column {
        std::vector<LineFactors> factors;
        std::vector<double> value;
        std::vector<unsigned char> literal;
    };

    bool PrepareHarmonics();
    void PrepareRows();
    template <typename FactorsOf>
    bool ComputeLine(FactorsOf factorsOf, LineFactors* stored) const;
    bool ComputeRowFactors(std::int32_t y, LineFactors* stored) const;
    bool ComputeColumnFactors(std::int32_t x, LineFactors* stored) const;
    void BlockValues(const LineFactors* column, const LineFactors* const rows[kBlock],
                     double values[kBlock]) const;
    void ComputeColumn(std::int32_t x, Column& column) const;
    void Deliver(std::int32_t x, const Column& column, PotentialSink& sink) const;

    TTankInput input_;
    bool usable_ = false;
    Harmonic harmonics_[kTerms] = {};
    // Harmonics with at least one term in use, in order of k, as indices 0..49.
    std::vector<int> stored_;
    TermList termsA_, termsB_, termsC_, termsD_;
    std::vector<LineFactors> rows_;  // (Height + 1) x stored_.size()
    std::vector<unsigned char> rowUsable_;
};
