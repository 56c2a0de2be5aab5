#include "tankseries.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "floatfaults.h"

namespace {

std::atomic<std::uint64_t> lastSeriesId{0};

// The factors of the last row and the last column that Potential computed on this thread,
// for the calls that share a coordinate (root-finding along a grid edge).
struct LineCache {
    std::uint64_t seriesId = 0;  // 0: none yet
    long double coordinate = 0;
    bool clean = false;
    std::vector<LineFactors> factors;
};

thread_local LineCache rowCache, columnCache;

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// The cached factors of the line, computed now unless the cache holds this series' line.
template <typename Compute>
const LineCache& CachedLine(LineCache& cache, std::uint64_t seriesId, long double coordinate,
                            std::size_t count, Compute compute) {
    if (cache.seriesId != seriesId || !SameBits(cache.coordinate, coordinate)) {
        cache.factors.resize(count);
        cache.seriesId = seriesId;
        cache.coordinate = coordinate;
        cache.clean = compute(cache.factors.data());
    }
    return cache;
}

}  // namespace

TankSeries::TankSeries(const TTankInput& input, int terms)
    : input_(input), terms_(terms), factors_(input, terms), id_(++lastSeriesId) {}

long double TankSeries::Potential(long double x, long double y) const {
    if (factors_.Usable()) {
        const std::size_t count = factors_.HarmonicsInUse();
        const LineCache& column = CachedLine(columnCache, id_, x, count,
                                             [&](LineFactors* f) { return factors_.Column(x, f); });
        const LineCache& row =
            CachedLine(rowCache, id_, y, count, [&](LineFactors* f) { return factors_.Row(y, f); });
        if (column.clean && row.clean) {
            const LineFactors* rows[1] = {row.factors.data()};
            long double total[1];
            ClearFloatFaults();
            factors_.Potentials<1>(column.factors.data(), rows, total);
            if (!RaisedFlags(kRecheckFlags)) return total[0];
        }
    }
    return PotentialAtPoint(input_, x, y, terms_);
}

// A plate's term sin(along) * profile(across) has the derivatives
// cos(along) * profile(across) * K / side along the plate and
// sin(along) * profile'(across) * K / side across it; the plates V2 and V4 run along y
// (side Height), V1 and V3 along x (side Length).
FieldGradient TankSeries::Gradient(long double x, long double y) const {
    if (const int faults = factors_.TankFaults()) {
        PotentialAtPoint(input_, x, y, terms_);
        RaiseFloatFault(faults);
    }
    const std::size_t count = factors_.HarmonicsInUse();
    std::vector<LineFactors> factors(2 * count);
    std::vector<LineSlopes> slopes(2 * count);
    const LineFactors *column = factors.data(), *row = column + count;
    const LineSlopes *columnSlope = slopes.data(), *rowSlope = columnSlope + count;
    const bool columnClean = factors_.Column(x, factors.data(), slopes.data());
    const bool rowClean = factors_.Row(y, factors.data() + count, slopes.data() + count);

    ClearFloatFaults();
    FieldGradient sum;
    for (std::size_t j = 0; j < count; ++j) {
        const long double perHeight = factors_.PerHeight(j), perLength = factors_.PerLength(j);
        const long double alongA = (rowSlope[j].cosine * column[j].profile1) * perHeight;
        const long double acrossA = (row[j].sine * columnSlope[j].slope1) * perHeight;
        const long double alongB = (rowSlope[j].cosine * column[j].profile2) * perHeight;
        const long double acrossB = (row[j].sine * columnSlope[j].slope2) * perHeight;
        const long double alongC = (columnSlope[j].cosine * row[j].profile1) * perLength;
        const long double acrossC = (column[j].sine * rowSlope[j].slope1) * perLength;
        const long double alongD = (columnSlope[j].cosine * row[j].profile2) * perLength;
        const long double acrossD = (column[j].sine * rowSlope[j].slope2) * perLength;
        sum.dVdx = sum.dVdx + ((acrossA + acrossB) + (alongC + alongD));
        sum.dVdy = sum.dVdy + ((alongA + alongB) + (acrossC + acrossD));
    }
    const int faults = RaisedFlags(kFaultFlags);
    if (!columnClean || !rowClean || faults) {
        // The series' own fault at this point comes first.
        PotentialAtPoint(input_, x, y, terms_);
        if (faults) RaiseFloatFault(faults);
    }
    return sum;
}
