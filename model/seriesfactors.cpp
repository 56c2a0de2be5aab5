#include "seriesfactors.h"

#include <cmath>
#include <initializer_list>
#include <stdexcept>

#include "potential.h"

namespace {

// Makes a value exist before the flags are read, as Checked does.
template <typename T>
void Settle(const T& value) {
    asm volatile("" : : "m"(value));
}

// The same operations as PotentialAt's, on the same operands, so the same bits.
struct Hyperbolic {
    long double sinh, cosh;
};

Hyperbolic SinhCosh(long double z) {
    const long double h = std::exp(z) / 2.0L;
    return {h - 0.25L / h, h + 0.25L / h};
}

long double Argument(long double K, long double numerator, long double denominator) {
    return (K * numerator) / denominator;
}

bool AllFinite(std::initializer_list<long double> values) {
    for (const long double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

}  // namespace

bool SeriesFactors::Supports(int terms) { return terms >= 0 && terms <= kMaxTerms; }

SeriesFactors::SeriesFactors(const TTankInput& input, int terms)
    : length_(input.Length), height_(input.Height) {
    if (!Supports(terms)) throw std::out_of_range("number of harmonics out of range");
    harmonics_.resize(static_cast<std::size_t>(terms));
    PrepareHarmonics(input);
}

void SeriesFactors::PrepareHarmonics(const TTankInput& input) {
    const long double L = length_, H = height_, pi = ExtendedPi();
    ClearFloatFaults();
    finite_ = AllFinite({input.V1, input.V2, input.V3, input.V4});
    for (std::size_t i = 0; i < harmonics_.size(); ++i) {
        Harmonic& t = harmonics_[i];
        t.K = static_cast<long double>(i + 1) * pi;
        const long double g = 1.0L - std::cos(t.K);
        const Hyperbolic q = SinhCosh(Argument(t.K, L, H));
        const Hyperbolic s = SinhCosh(Argument(t.K, H, L));
        Settle(q);
        Settle(s);
        t.weightA = (g / q.sinh) * ((2.0L * input.V2) / t.K);
        t.weightB = (g * ((2.0L * input.V4) / t.K)) * ((q.cosh * -1.0L) / q.sinh);
        t.tanhQ = q.sinh / q.cosh;
        t.weightC = (g * ((2.0L * input.V1) / t.K)) * ((s.cosh * -1.0L) / s.sinh);
        t.tanhS = s.sinh / s.cosh;
        t.weightD = (g / s.sinh) * ((2.0L * input.V3) / t.K);
        t.perHeight = t.K / H;
        t.perLength = t.K / L;
        finite_ = finite_ && AllFinite({t.tanhQ, t.tanhS, t.weightA, t.weightB, t.weightC,
                                        t.weightD, q.cosh, s.cosh, t.perHeight, t.perLength});
    }
    tankFaults_ = RaisedFlags(kFaultFlags);

    for (std::size_t i = 0; i < harmonics_.size(); ++i) {
        const Harmonic& t = harmonics_[i];
        if (t.weightA == 0 && t.weightB == 0 && t.weightC == 0 && t.weightD == 0) continue;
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
    ClearFloatFaults();
    bool finite = true;
    const auto compute = [&](const Harmonic& harmonic, LineFactors& f, LineSlopes* slope) {
        f = factorsOf(harmonic, slope);
        Settle(f);
        finite = finite && AllFinite({f.sine, f.profile1, f.profile2});
        if (slope) {
            Settle(*slope);
            finite = finite && AllFinite({slope->cosine, slope->slope1, slope->slope2});
        }
    };
    for (std::size_t j = 0; j < inUse_.size(); ++j) {
        compute(harmonics_[inUse_[j]], factors[j], slopes ? &slopes[j] : nullptr);
    }
    if (!harmonics_.empty() &&
        (inUse_.empty() || inUse_.back() != static_cast<int>(harmonics_.size()) - 1)) {
        LineFactors last;
        LineSlopes lastSlope;
        compute(harmonics_.back(), last, slopes ? &lastSlope : nullptr);
    }
    return !RaisedFlags(kFaultFlags) && finite;
}

bool SeriesFactors::Row(long double y, LineFactors* factors, LineSlopes* slopes) const {
    return ComputeLine(
        [&](const Harmonic& t, LineSlopes* slope) {
            const long double u = Argument(t.K, y, height_);
            const Hyperbolic r = SinhCosh(Argument(t.K, y, length_));
            if (slope) {
                *slope = {std::cos(u), (r.cosh - r.sinh * t.tanhS) * t.weightC, r.cosh * t.weightD};
            }
            return LineFactors{std::sin(u), (r.sinh - r.cosh * t.tanhS) * t.weightC,
                               r.sinh * t.weightD};
        },
        factors, slopes);
}

bool SeriesFactors::Column(long double x, LineFactors* factors, LineSlopes* slopes) const {
    return ComputeLine(
        [&](const Harmonic& t, LineSlopes* slope) {
            const Hyperbolic p = SinhCosh(Argument(t.K, x, height_));
            const long double w = Argument(t.K, x, length_);
            if (slope) {
                *slope = {std::cos(w), p.cosh * t.weightA, (p.cosh - p.sinh * t.tanhQ) * t.weightB};
            }
            return LineFactors{std::sin(w), p.sinh * t.weightA,
                               (p.sinh - p.cosh * t.tanhQ) * t.weightB};
        },
        factors, slopes);
}
