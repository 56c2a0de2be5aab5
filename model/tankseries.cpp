#include "tankseries.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "mathfaults.h"

namespace {

std::atomic<std::uint64_t> lastSeriesId{0};

// The factors of the rows and of the columns that Potential computed on this thread, for the
// calls that share a coordinate: root-finding along a grid edge, and the points of a table
// measured on a grid. Up to kCachedLineBytes of factors per axis; once full, it starts afresh.
constexpr std::size_t kCachedLineBytes = std::size_t{4} << 20;

struct CachedLine {
    bool clean = false;
    std::vector<LineFactors> factors;
};

struct LineCache {
    std::uint64_t seriesId = 0;  // 0: none yet
    // By finite coordinate, its sign apart, so that -0 and +0 are two lines.
    std::map<std::pair<bool, Extended>, CachedLine> lines;
    std::size_t bytes = 0;
    CachedLine uncached;  // the last line of a coordinate that is not finite
};

thread_local LineCache rowCache, columnCache;

// The factors of the line, from the cache or computed now.
template <typename Compute>
const CachedLine& LineOf(LineCache& cache, std::uint64_t seriesId, Extended coordinate,
                         std::size_t count, Compute compute) {
    if (cache.seriesId != seriesId) {
        cache.lines.clear();
        cache.bytes = 0;
        cache.seriesId = seriesId;
    }
    const bool finite = IsFinite(coordinate);
    const std::pair<bool, Extended> key(SignBit(coordinate), coordinate);
    if (finite)
        if (const auto found = cache.lines.find(key); found != cache.lines.end())
            return found->second;
    CachedLine line;
    line.factors.resize(count);
    line.clean = compute(line.factors.data());
    if (!finite) return cache.uncached = std::move(line);
    const std::size_t bytes = count * sizeof(LineFactors);
    if (cache.bytes + bytes > kCachedLineBytes) {
        cache.lines.clear();
        cache.bytes = 0;
    }
    cache.bytes += bytes;
    return cache.lines.emplace(key, std::move(line)).first->second;
}

}  // namespace

TankSeries::TankSeries(const TTankInput& input, int terms)
    : input_(input), terms_(terms), factors_(input, terms), id_(++lastSeriesId) {}

Extended TankSeries::Potential(Extended x, Extended y) const {
    if (factors_.Usable()) {
        const std::size_t count = factors_.HarmonicsInUse();
        const CachedLine& column = LineOf(columnCache, id_, x, count,
                                          [&](LineFactors* f) { return factors_.Column(x, f); });
        const CachedLine& row =
            LineOf(rowCache, id_, y, count, [&](LineFactors* f) { return factors_.Row(y, f); });
        if (column.clean && row.clean) {
            const LineFactors* columns[1] = {column.factors.data()};
            const LineFactors* rows[1] = {row.factors.data()};
            Extended total[1][1];
            bool exact[1][1];
            factors_.Potentials<1, 1>(columns, rows, total, exact);
            if (exact[0][0]) return total[0][0];
        }
    }
    return PotentialAtPoint(input_, x, y, terms_);
}

// A plate's term sin(along) * profile(across) has the derivatives
// cos(along) * profile(across) * K / side along the plate and
// sin(along) * profile'(across) * K / side across it; the plates V2 and V4 run along y
// (side Height), V1 and V3 along x (side Length).
FieldGradient TankSeries::Gradient(Extended x, Extended y) const {
    // A tank whose factors fault faults at every point, and the series' fault comes first.
    if (!factors_.Usable()) PotentialAtPoint(input_, x, y, terms_);
    const std::size_t count = factors_.HarmonicsInUse();
    std::vector<LineFactors> factors(2 * count);
    std::vector<LineSlopes> slopes(2 * count);
    const LineFactors *column = factors.data(), *row = column + count;
    const LineSlopes *columnSlope = slopes.data(), *rowSlope = columnSlope + count;
    const bool columnClean = factors_.Column(x, factors.data(), slopes.data());
    const bool rowClean = factors_.Row(y, factors.data() + count, slopes.data() + count);

    using S = PlainSteps;
    FieldGradient sum;
    for (std::size_t j = 0; j < count; ++j) {
        const Extended perHeight = factors_.PerHeight(j), perLength = factors_.PerLength(j);
        const Extended alongA = S::Mul(S::Mul(rowSlope[j].cosine, column[j].profile1), perHeight);
        const Extended acrossA = S::Mul(S::Mul(row[j].sine, columnSlope[j].slope1), perHeight);
        const Extended alongB = S::Mul(S::Mul(rowSlope[j].cosine, column[j].profile2), perHeight);
        const Extended acrossB = S::Mul(S::Mul(row[j].sine, columnSlope[j].slope2), perHeight);
        const Extended alongC = S::Mul(S::Mul(columnSlope[j].cosine, row[j].profile1), perLength);
        const Extended acrossC = S::Mul(S::Mul(column[j].sine, rowSlope[j].slope1), perLength);
        const Extended alongD = S::Mul(S::Mul(columnSlope[j].cosine, row[j].profile2), perLength);
        const Extended acrossD = S::Mul(S::Mul(column[j].sine, rowSlope[j].slope2), perLength);
        sum.dVdx = S::Add(sum.dVdx, S::Add(S::Add(acrossA, acrossB), S::Add(alongC, alongD)));
        sum.dVdy = S::Add(sum.dVdy, S::Add(S::Add(alongA, alongB), S::Add(acrossC, acrossD)));
    }
    if (!factors_.Usable() || !columnClean || !rowClean) {
        // The series' own fault at this point comes first; without one, the factors were
        // not finite because the point or a voltage is not, and the derivative carries
        // that along as the series does.
        PotentialAtPoint(input_, x, y, terms_);
        return sum;
    }
    // From finite factors, a sum of products that is not finite overflowed somewhere, and
    // a NaN also met an invalid operation (inf - inf) on the way.
    if (IsNaN(sum.dVdx) || IsNaN(sum.dVdy)) RaiseFloatFault(FloatFault::InvalidOp);
    if (IsInf(sum.dVdx) || IsInf(sum.dVdy)) RaiseFloatFault(FloatFault::Overflow);
    return sum;
}
