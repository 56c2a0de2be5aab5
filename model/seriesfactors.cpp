/*
 * Splits the series into factors of the tank, computed once by the constructor, and factors of one
 * row or column, computed on demand. PrepareHarmonics fills harmonics_ for every k, gathers the
 * checks in finite_, then builds inUse_ and the four term lists, which the other methods only
 * read. Row and Column hand their formulas to ComputeLine, which stores entry j for harmonic
 * inUse_[j]; the term lists hold the same j. StepsPerColumn calls both to count nonzero terms.
 */
#include "seriesfactors.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

#include "potential.h"

namespace {

using series::Argument, series::HyperbolicOf, series::Hyperbolic, series::Profile;

bool AllFinite(std::initializer_list<Extended> values) {
    for (const Extended v : values) {
        if (!IsFinite(v)) return false;
    }
    return true;
}

}  // namespace

bool SeriesFactors::Supports(int terms) { return terms >= 0 && terms <= kMaxTerms; }

SeriesFactors::SeriesFactors(const TTankInput& input, int terms)
    : length_(input.Length), height_(input.Height) {
    // Checked before the resize, since a negative count cast to size_t would ask for an enormous
    // vector; zero harmonics are allowed.
    if (!Supports(terms)) throw std::out_of_range("number of harmonics out of range");
    harmonics_.resize(static_cast<std::size_t>(terms));
    PrepareHarmonics(input);
}

void SeriesFactors::PrepareHarmonics(const TTankInput& input) {
    using S = PlainSteps;
    const Extended L = length_, H = height_, pi = ExtendedPi();
    finite_ = AllFinite({input.V1, input.V2, input.V3, input.V4});
    for (std::size_t i = 0; i < harmonics_.size(); ++i) {
        Harmonic& t = harmonics_[i];
        t.K = S::Mul(static_cast<int>(i + 1), pi);
        const Extended g = series::OneMinusCos<S>(t.K);
        // q spans the length for plates V2 and V4, s the height for V1 and V3: a tank 200 long and
        // 100 high gives the arguments 2 pi and pi / 2 at k = 1.
        const Hyperbolic q = HyperbolicOf<S>(Argument<S>(t.K, L, H));
        const Hyperbolic s = HyperbolicOf<S>(Argument<S>(t.K, H, L));
        t.weightA = series::RisingWeight<S>(g, q, series::PlateScale<S>(t.K, input.V2));
        t.weightB = series::FallingWeight<S>(
            series::FallingScale<S>(g, series::PlateScale<S>(t.K, input.V4)), q);
        t.tanhQ = series::Tanh<S>(q);
        t.weightC = series::FallingWeight<S>(
            series::FallingScale<S>(g, series::PlateScale<S>(t.K, input.V1)), s);
        t.tanhS = series::Tanh<S>(s);
        t.weightD = series::RisingWeight<S>(g, s, series::PlateScale<S>(t.K, input.V3));
        t.perHeight = S::Div(t.K, H);
        t.perLength = S::Div(t.K, L);
        // RisingWeight turns an infinite sinh into a finite zero, so weightA alone would not show
        // that fault; once false, finite_ stays false.
        finite_ = finite_ && AllFinite({q.sinh, q.cosh, s.sinh, s.cosh, t.tanhQ, t.tanhS, t.weightA,
                                        t.weightB, t.weightC, t.weightD, t.perHeight, t.perLength});
    }

    for (std::size_t i = 0; i < harmonics_.size(); ++i) {
        const Harmonic& t = harmonics_[i];
        if (t.weightA == 0 && t.weightB == 0 && t.weightC == 0 && t.weightD == 0) continue;
        // The position this harmonic is about to take in inUse_, not its k: five harmonics with
        // every plate at a nonzero voltage give inUse_ = {0, 2, 4} and j = 0, 1, 2.
        const auto j = static_cast<std::uint16_t>(inUse_.size());
        inUse_.push_back(static_cast<int>(i));
        if (t.weightA != 0) termsA_.push_back(j);
        if (t.weightB != 0) termsB_.push_back(j);
        if (t.weightC != 0) termsC_.push_back(j);
        if (t.weightD != 0) termsD_.push_back(j);
    }
}

// Computes a line's factors for the harmonics in use, and for the last harmonic, which
// stands for the others in the checks (see the header).
template <typename FactorsOf>
bool SeriesFactors::ComputeLine(FactorsOf factorsOf, LineFactors* factors,
                                LineSlopes* slopes) const {
    bool finite = true;
    const auto compute = [&](const Harmonic& harmonic, LineFactors& f, LineSlopes* slope) {
        f = factorsOf(harmonic, slope);
        finite = finite && AllFinite({f.sine, f.profile1, f.profile2});
        if (slope) finite = finite && AllFinite({slope->cosine, slope->slope1, slope->slope2});
    };
    // A failed check does not stop the loop, so every entry is written even when the result is
    // false.
    for (std::size_t j = 0; j < inUse_.size(); ++j) {
        compute(harmonics_[inUse_[j]], factors[j], slopes ? &slopes[j] : nullptr);
    }
    // With 50 harmonics and a plate in use, inUse_ ends at index 48 (k = 49), so index 49 is
    // computed into locals just for the check. Its weights are zero, yet an infinite shape still
    // shows, because infinity times zero is NaN. The empty test must precede back().
    if (!harmonics_.empty() &&
        (inUse_.empty() || inUse_.back() != static_cast<int>(harmonics_.size()) - 1)) {
        LineFactors last;
        LineSlopes lastSlope;
        compute(harmonics_.back(), last, slopes ? &lastSlope : nullptr);
    }
    return finite;
}

// A row y holds sin u and the profiles of C (falling) and D (rising) in r; a column x
// holds sin w and the profiles of A (rising) and B (falling) in p.
bool SeriesFactors::Row(Extended y, LineFactors* factors, LineSlopes* slopes) const {
    using S = PlainSteps;
    return ComputeLine(
        [&](const Harmonic& t, LineSlopes* slope) {
            // At y = 0, h and 0.25 / h are both 0.5, so sinh r = 0 and cosh r = 1: D's profile is
            // zero and C's is -tanhS * weightC, about g * 2 V1 / K.
            const Extended u = Argument<S>(t.K, y, height_);
            const Hyperbolic r = HyperbolicOf<S>(Argument<S>(t.K, y, length_));
            if (slope) {
                // Swapping sinh and cosh lets the same shape functions give the derivative in r.
                // To become derivatives in y, the cosine still needs PerHeight and the two profile
                // slopes PerLength; in Column the two are exchanged.
                const Hyperbolic dr = series::Derivative(r);
                *slope = {S::Cos(u), Profile<S>(series::FallingShape<S>(dr, t.tanhS), t.weightC),
                          Profile<S>(series::RisingShape(dr), t.weightD)};
            }
            return LineFactors{S::Sin(u),
                               Profile<S>(series::FallingShape<S>(r, t.tanhS), t.weightC),
                               Profile<S>(series::RisingShape(r), t.weightD)};
        },
        factors, slopes);
}

bool SeriesFactors::Column(Extended x, LineFactors* factors, LineSlopes* slopes) const {
    using S = PlainSteps;
    return ComputeLine(
        [&](const Harmonic& t, LineSlopes* slope) {
            const Hyperbolic p = HyperbolicOf<S>(Argument<S>(t.K, x, height_));
            const Extended w = Argument<S>(t.K, x, length_);
            if (slope) {
                const Hyperbolic dp = series::Derivative(p);
                *slope = {S::Cos(w), Profile<S>(series::RisingShape(dp), t.weightA),
                          Profile<S>(series::FallingShape<S>(dp, t.tanhQ), t.weightB)};
            }
            return LineFactors{S::Sin(w), Profile<S>(series::RisingShape(p), t.weightA),
                               Profile<S>(series::FallingShape<S>(p, t.tanhQ), t.weightB)};
        },
        factors, slopes);
}

// The stride must be positive: zero would keep the row loop at y = 0 and make x % stride a
// division by zero.
std::vector<std::uint64_t> SeriesFactors::StepsPerColumn(std::int64_t columns, std::int64_t rows,
                                                         std::int64_t stride) const {
    const std::size_t harmonics = inUse_.size();
    std::vector<LineFactors> line(harmonics);
    // For each harmonic, the rows whose factor of A and B (the sine) and of C and D (the
    // profiles) is not zero; a sampled row stands for the rows up to the next one.
    std::vector<std::uint64_t> sineRows(harmonics), profileCRows(harmonics),
        profileDRows(harmonics);
    for (std::int64_t y = 0; y < rows; y += stride) {
        Row(Extended(y), line.data());
        // With 10 rows and a stride of 4, rows 0, 4 and 8 stand for 4, 4 and 2 rows, which add up
        // to 10.
        const auto standsFor = static_cast<std::uint64_t>(std::min(stride, rows - y));
        for (std::size_t j = 0; j < harmonics; ++j) {
            sineRows[j] += IsZero(line[j].sine) ? 0 : standsFor;
            profileCRows[j] += IsZero(line[j].profile1) ? 0 : standsFor;
            profileDRows[j] += IsZero(line[j].profile2) ? 0 : standsFor;
        }
    }
    std::vector<std::uint64_t> steps(static_cast<std::size_t>(std::max<std::int64_t>(columns, 0)));
    // A term costs a column one step per row whose matching factor is nonzero, or none when the
    // column's own factor is zero.
    const auto countSteps = [&](const TermList& terms, Extended LineFactors::*factor,
                                const std::vector<std::uint64_t>& rowsOf) {
        std::uint64_t count = 0;
        for (const std::uint16_t j : terms) count += IsZero(line[j].*factor) ? 0 : rowsOf[j];
        return count;
    };
    for (std::int64_t x = 0; x < columns; ++x) {
        if (x % stride == 0) {
            Column(Extended(x), line.data());
            steps[static_cast<std::size_t>(x)] =
                countSteps(termsA_, &LineFactors::profile1, sineRows) +
                countSteps(termsB_, &LineFactors::profile2, sineRows) +
                countSteps(termsC_, &LineFactors::sine, profileCRows) +
                countSteps(termsD_, &LineFactors::sine, profileDRows);
        } else {
            // x = 0 is a multiple of every stride, so there is a sampled column to copy from.
            steps[static_cast<std::size_t>(x)] = steps[static_cast<std::size_t>(x - 1)];
        }
    }
    return steps;
}
