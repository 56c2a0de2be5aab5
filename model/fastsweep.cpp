#include "fastsweep.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "floatfaults.h"
#include "potential.h"

namespace {

// Flags after which a point is evaluated literally: the faults, and underflow, the only
// way a partial sum can turn into -0.
constexpr int kRecheckFlags = kFaultFlags | FE_UNDERFLOW;

// Makes a value exist before the flags are read, as Checked does.
template <typename T>
void Settle(const T& value) {
    asm volatile("" : : "m"(value));
}

// Reads the flags only after every computation before it has been stored.
int RaisedFlags(int flags) {
    asm volatile("" ::: "memory");
    return std::fetestexcept(flags);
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

FastSweep::FastSweep(const TTankInput& input) : input_(input) {
    usable_ = input.Height <= kMaxFastRows && AllFinite({input.V1, input.V2, input.V3, input.V4}) &&
              PrepareHarmonics();
}

bool FastSweep::PrepareHarmonics() {
    const long double L = input_.Length, H = input_.Height, pi = ExtendedPi();
    ClearFloatFaults();
    bool finite = true;
    for (int i = 0; i < kTerms; ++i) {
        Harmonic& t = harmonics_[i];
        t.K = static_cast<long double>(i + 1) * pi;
        const long double g = 1.0L - std::cos(t.K);
        const Hyperbolic q = SinhCosh(Argument(t.K, L, H));
        const Hyperbolic s = SinhCosh(Argument(t.K, H, L));
        Settle(q);
        Settle(s);
        t.weightA = (g / q.sinh) * ((2.0L * input_.V2) / t.K);
        t.weightB = (g * ((2.0L * input_.V4) / t.K)) * ((q.cosh * -1.0L) / q.sinh);
        t.tanhQ = q.sinh / q.cosh;
        t.weightC = (g * ((2.0L * input_.V1) / t.K)) * ((s.cosh * -1.0L) / s.sinh);
        t.tanhS = s.sinh / s.cosh;
        t.weightD = (g / s.sinh) * ((2.0L * input_.V3) / t.K);
        finite = finite && AllFinite({t.tanhQ, t.tanhS, t.weightA, t.weightB, t.weightC, t.weightD,
                                      q.cosh, s.cosh});
    }
    if (RaisedFlags(kFaultFlags) || !finite) return false;

    for (int i = 0; i < kTerms; ++i) {
        const Harmonic& t = harmonics_[i];
        if (t.weightA == 0 && t.weightB == 0 && t.weightC == 0 && t.weightD == 0) continue;
        const int j = static_cast<int>(stored_.size());
        stored_.push_back(i);
        if (t.weightA != 0) termsA_.Add(j);
        if (t.weightB != 0) termsB_.Add(j);
        if (t.weightC != 0) termsC_.Add(j);
        if (t.weightD != 0) termsD_.Add(j);
    }
    return true;
}

// Computes a row's or a column's factors for every k, storing those of the harmonics in
// use; false when any of them faults or is not finite.
template <typename FactorsOf>
bool FastSweep::ComputeLine(FactorsOf factorsOf, LineFactors* stored) const {
    ClearFloatFaults();
    bool finite = true;
    std::size_t j = 0;
    for (int i = 0; i < kTerms; ++i) {
        const LineFactors f = factorsOf(harmonics_[i]);
        Settle(f);
        finite = finite && AllFinite({f.sine, f.profile1, f.profile2});
        if (j < stored_.size() && stored_[j] == i) stored[j++] = f;
    }
    return !RaisedFlags(kFaultFlags) && finite;
}

bool FastSweep::ComputeRowFactors(std::int32_t y, LineFactors* stored) const {
    const long double L = input_.Length, H = input_.Height;
    return ComputeLine(
        [&](const Harmonic& t) {
            const Hyperbolic r = SinhCosh(Argument(t.K, y, L));
            return LineFactors{std::sin(Argument(t.K, y, H)),
                               (r.sinh - r.cosh * t.tanhS) * t.weightC, r.sinh * t.weightD};
        },
        stored);
}

bool FastSweep::ComputeColumnFactors(std::int32_t x, LineFactors* stored) const {
    const long double L = input_.Length, H = input_.Height;
    return ComputeLine(
        [&](const Harmonic& t) {
            const Hyperbolic p = SinhCosh(Argument(t.K, x, H));
            return LineFactors{std::sin(Argument(t.K, x, L)), p.sinh * t.weightA,
                               (p.sinh - p.cosh * t.tanhQ) * t.weightB};
        },
        stored);
}

void FastSweep::PrepareRows() {
    const std::size_t rowCount = static_cast<std::size_t>(input_.Height) + 1;
    rows_.resize(rowCount * stored_.size());
    rowUsable_.resize(rowCount);
    for (std::size_t y = 0; y < rowCount; ++y) {
        LineFactors* row = rows_.data() + y * stored_.size();
        rowUsable_[y] = ComputeRowFactors(static_cast<std::int32_t>(y), row);
        // An unusable row is evaluated literally; zeros keep it from raising flags in the
        // blocks it shares with other rows.
        if (!rowUsable_[y]) std::fill(row, row + stored_.size(), LineFactors{});
    }
}

// Each partial sum takes its own terms in order of k, rounded to double after every
// addition, exactly as PotentialAt adds them. The rows of a block are independent, so
// their additions overlap instead of waiting on one another.
void FastSweep::BlockValues(const LineFactors* column, const LineFactors* const rows[kBlock],
                            double values[kBlock]) const {
    double SA[kBlock] = {}, SB[kBlock] = {}, SC[kBlock] = {}, SD[kBlock] = {};
    for (int n = 0; n < termsA_.count; ++n) {
        const int j = termsA_.index[n];
        for (int b = 0; b < kBlock; ++b) {
            SA[b] = static_cast<double>(rows[b][j].sine * column[j].profile1 + SA[b]);
        }
    }
    for (int n = 0; n < termsB_.count; ++n) {
        const int j = termsB_.index[n];
        for (int b = 0; b < kBlock; ++b) {
            SB[b] = static_cast<double>(rows[b][j].sine * column[j].profile2 + SB[b]);
        }
    }
    for (int n = 0; n < termsC_.count; ++n) {
        const int j = termsC_.index[n];
        for (int b = 0; b < kBlock; ++b) {
            SC[b] = static_cast<double>(column[j].sine * rows[b][j].profile1 + SC[b]);
        }
    }
    for (int n = 0; n < termsD_.count; ++n) {
        const int j = termsD_.index[n];
        for (int b = 0; b < kBlock; ++b) {
            SD[b] = static_cast<double>(column[j].sine * rows[b][j].profile2 + SD[b]);
        }
    }
    for (int b = 0; b < kBlock; ++b) {
        values[b] =
            static_cast<double>(((static_cast<long double>(SA[b]) + SB[b]) + SC[b]) + SD[b]);
    }
}

void FastSweep::ComputeColumn(std::int32_t x, Column& column) const {
    const std::size_t rowCount = rowUsable_.size(), stride = stored_.size();
    const LineFactors* factors = column.factors.data();
    if (!ComputeColumnFactors(x, column.factors.data())) {
        column.literal.assign(rowCount, 1);
        return;
    }
    for (std::size_t y = 0; y < rowCount; ++y) column.literal[y] = !rowUsable_[y];
    // One flag test for the whole column; only a column that raised one is redone point
    // by point to find its points.
    ClearFloatFaults();
    for (std::size_t y = 0; y < rowCount; y += kBlock) {
        const LineFactors* rows[kBlock];
        double values[kBlock];
        for (std::size_t b = 0; b < kBlock; ++b) {
            rows[b] = rows_.data() + std::min(y + b, rowCount - 1) * stride;
        }
        BlockValues(factors, rows, values);
        for (std::size_t b = 0; b < kBlock && y + b < rowCount; ++b)
            column.value[y + b] = values[b];
    }
    if (!RaisedFlags(kRecheckFlags)) return;
    for (std::size_t y = 0; y < rowCount; ++y) {
        if (!rowUsable_[y]) continue;
        const LineFactors* rows[kBlock];
        double values[kBlock];
        for (auto& row : rows) row = rows_.data() + y * stride;
        ClearFloatFaults();
        BlockValues(factors, rows, values);
        column.value[y] = values[0];
        column.literal[y] = RaisedFlags(kRecheckFlags) != 0;
    }
}

void FastSweep::Deliver(std::int32_t x, const Column& column, PotentialSink& sink) const {
    for (std::size_t y = 0; y < column.value.size(); ++y) {
        const auto py = static_cast<std::int32_t>(y);
        sink.Visit(
            x, py,
            column.literal[y] ? CheckedToDouble(PotentialAt(input_, x, py)) : column.value[y]);
    }
}

void FastSweep::Run(PotentialSink& sink) {
    if (input_.Length < 0 || input_.Height < 0) return;
    PrepareRows();
    Column column{std::vector<LineFactors>(stored_.size()), std::vector<double>(rowUsable_.size()),
                  std::vector<unsigned char>(rowUsable_.size())};
    for (std::int64_t x = 0; x <= input_.Length; ++x) {
        const auto px = static_cast<std::int32_t>(x);
        ComputeColumn(px, column);
        Deliver(px, column, sink);
    }
}
