#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "extended.h"
#include "seriesformulas.h"
#include "seriessteps.h"
#include "tankinput.h"

// PotentialAt's series split into factors that evaluators reuse across points: the fast
// map sweep and TankSeries.
//
// Every term is a product of a factor of the tank and k, one of (k, x) and one of (k, y):
//   A = sin u * (sinh p * weightA)           B = sin u * (shapeB(p) * weightB)
//   C = sin w * (shapeC(r) * weightC)        D = sin w * (sinh r * weightD)
// with u = K y / H, p = K x / H, w = K x / L, r = K y / L. The tank factors (the weights,
// tanh q, tanh s) are computed once, the line factors once per row y or column x, each
// with the very operations and grouping of PotentialAt on the same operands, so they carry
// the same bits at integer and real coordinates alike. A point then costs one
// multiplication and one addition rounded to double per term, in the order of
// PotentialAt; each partial sum depends only on its own terms.
//
// Skipped terms: a plate's term at k is left out when its weight is exactly zero (the even
// k, where 1 - cos(k pi) is exactly 0, and every k of a plate at 0 V), and at the points
// where its sine or profile is exactly zero: the falling shape, a difference of sinh and
// cosh, is exactly zero wherever e^-across lies below their last bit, which in a square
// tank is most points of the higher harmonics. With finite factors such a term is +0 or -0, and
// adding it leaves a partial sum unchanged unless the sum is -0. A sum starts at +0 and, since x +
// y is -0 only when both are -0, can become -0 only when a nonzero sum underflows to zero on its
// rounding to double. Once a sum is -0 and a skipped term would have turned it into +0, the two
// evaluations differ only while the sum stays zero: a nonzero term makes them equal again, and so
// does a +0 term, after which both sums are +0. So a point can differ from the literal series only
// when one of its partial sums ends at -0, and such points are evaluated literally.
//
// Faults: the factors are computed with PlainSteps and checked afterwards. Every operation
// that PotentialAt performs at a point is either part of a factor, whose fault leaves it
// NaN or infinite, part of the point's own arithmetic, whose fault leaves the point's
// total NaN or infinite, or cannot fault; wherever a check fails, the caller evaluates
// literally, which raises the fault in PotentialAt's order. The tank factors of every k
// are checked. The line factors are computed and checked for the harmonics in use and for
// the last one, which stands for the others: of their operations, those that can fault
// (the arguments, e^z, 0.25 / h and the difference in the falling shapes; their products
// with a zero weight cannot) grow in magnitude with k, and near the limits by a factor of
// at least e^11 from one harmonic to the next (|z| can pass 11356 within 1000 harmonics
// only when each harmonic adds more than 11 to it). A coordinate that is not finite makes
// every harmonic's factors non-finite.

// The factors of one harmonic on a line of the grid. A row y holds sin u (of A and B) and
// its profiles of C and D; a column x holds sin w (of C and D) and its profiles of A and B.
struct LineFactors {
    Extended sine, profile1, profile2;
};

// Their derivatives along the coordinate, without the factor K / side: the cosine in place
// of the sine, and each profile with sinh and cosh exchanged.
struct LineSlopes {
    Extended cosine, slope1, slope2;
};

class SeriesFactors {
public:
    // The numbers of harmonics that the factors hold: 0 to kMaxTerms.
    static bool Supports(int terms);

    // Throws std::out_of_range for a number of harmonics it does not support.
    SeriesFactors(const TTankInput& input, int terms);

    // False when a tank factor faults or is not finite: then every point is evaluated
    // literally (such tanks fault at their first point, or have a non-finite voltage).
    bool Usable() const { return finite_; }

    // The harmonics with at least one term in use, in order of k; line factors are stored
    // for these only.
    std::size_t HarmonicsInUse() const { return inUse_.size(); }

    // The factors of row y or column x for every harmonic in use; false when they, or the
    // checks that stand for the other harmonics, fault or are not finite. With slopes,
    // their derivatives are stored too.
    bool Row(Extended y, LineFactors* factors, LineSlopes* slopes = nullptr) const;
    bool Column(Extended x, LineFactors* factors, LineSlopes* slopes = nullptr) const;

    // PotentialAt at the points where kColumns columns meet kRows rows, from their factors:
    // the partial sums rounded to double after every addition, in PotentialAt's order, and
    // their totals in extended precision, totals[c][b] at column c and row b. exact[c][b]
    // tells whether the total is PotentialAt's: false when it is not finite (the point's
    // arithmetic faulted) or a partial sum ended at -0 (see above); such points must be
    // evaluated literally. The points are independent, so their additions overlap, and a
    // row's factor, loaded once, serves every column.
    template <int kColumns, int kRows>
    void Potentials(const LineFactors* const columns[kColumns],
                    const LineFactors* const rows[kRows], Extended totals[kColumns][kRows],
                    bool exact[kColumns][kRows]) const;

    // How many of Potentials' inner steps each of the first `columns` columns takes over the
    // first `rows` rows: its terms whose factors are not exactly zero. A falling shape is
    // zero far from its plate, so the columns near a falling plate cost the most. With a
    // stride, an estimate from every stride-th row and column.
    std::vector<std::uint64_t> StepsPerColumn(std::int64_t columns, std::int64_t rows,
                                              std::int64_t stride = 1) const;

    // K / Height and K / Length of the j-th harmonic in use: the derivatives of the
    // arguments u, p and w, r with respect to their coordinates.
    Extended PerHeight(std::size_t j) const { return harmonics_[inUse_[j]].perHeight; }
    Extended PerLength(std::size_t j) const { return harmonics_[inUse_[j]].perLength; }

private:
    struct Harmonic {
        Extended K, tanhQ, tanhS, weightA, weightB, weightC, weightD, perHeight, perLength;
    };
    // Indices of the harmonics in use, per plate; 16 bits hold the 500 odd harmonics of
    // kMaxTerms.
    using TermList = std::vector<std::uint16_t>;

    void PrepareHarmonics(const TTankInput& input);
    template <typename FactorsOf>
    bool ComputeLine(FactorsOf factorsOf, LineFactors* factors, LineSlopes* slopes) const;

    Extended length_, height_;
    std::vector<Harmonic> harmonics_;
    bool finite_ = false;
    std::vector<int> inUse_;
    TermList termsA_, termsB_, termsC_, termsD_;
};

template <int kColumns, int kRows>
void SeriesFactors::Potentials(const LineFactors* const columns[kColumns],
                               const LineFactors* const rows[kRows],
                               Extended totals[kColumns][kRows],
                               bool exact[kColumns][kRows]) const {
    using S = PlainSteps;
    double SA[kColumns][kRows] = {}, SB[kColumns][kRows] = {}, SC[kColumns][kRows] = {},
           SD[kColumns][kRows] = {};
    // A and B: the row's sine times the column's profile; C and D: the column's sine times
    // the row's profile (a product does not depend on its operands' order).
    const auto sum = [&](const std::vector<std::uint16_t>& terms, auto columnFactor, auto rowFactor,
                         double(&sums)[kColumns][kRows]) {
        for (const std::uint16_t j : terms) {
            StepFactor fromColumn[kColumns];
            bool columnsZero = true;
            for (int c = 0; c < kColumns; ++c) {
                fromColumn[c] = columnFactor(columns[c][j]);
                columnsZero = columnsZero && IsZero(fromColumn[c]);
            }
            if (columnsZero) continue;
            for (int b = 0; b < kRows; ++b) {
                const StepFactor fromRow = rowFactor(rows[b][j]);
                if (IsZero(fromRow)) continue;
                for (int c = 0; c < kColumns; ++c) {
                    sums[c][b] = series::AddTermToSum(fromRow, fromColumn[c], sums[c][b]);
                }
            }
        }
    };
    sum(
        termsA_, [](const LineFactors& f) { return f.profile1; },
        [](const LineFactors& f) { return f.sine; }, SA);
    sum(
        termsB_, [](const LineFactors& f) { return f.profile2; },
        [](const LineFactors& f) { return f.sine; }, SB);
    sum(
        termsC_, [](const LineFactors& f) { return f.sine; },
        [](const LineFactors& f) { return f.profile1; }, SC);
    sum(
        termsD_, [](const LineFactors& f) { return f.sine; },
        [](const LineFactors& f) { return f.profile2; }, SD);
    const auto negativeZero = [](double sum) { return sum == 0 && std::signbit(sum); };
    for (int c = 0; c < kColumns; ++c) {
        for (int b = 0; b < kRows; ++b) {
            totals[c][b] = series::Total<S>(SA[c][b], SB[c][b], SC[c][b], SD[c][b]);
            exact[c][b] = IsFinite(totals[c][b]) && !negativeZero(SA[c][b]) &&
                          !negativeZero(SB[c][b]) && !negativeZero(SC[c][b]) &&
                          !negativeZero(SD[c][b]);
        }
    }
}
