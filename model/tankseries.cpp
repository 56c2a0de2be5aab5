#include "tankseries.h"

#include <vector>

#include "floatfaults.h"

TankSeries::TankSeries(const TTankInput& input, int terms)
    : input_(input), terms_(terms), factors_(input, terms) {}

long double TankSeries::Potential(long double x, long double y) const {
    if (factors_.Usable()) {
        const std::size_t count = factors_.HarmonicsInUse();
        std::vector<LineFactors> lines(2 * count);
        LineFactors *column = lines.data(), *row = column + count;
        if (factors_.Column(x, column) && factors_.Row(y, row)) {
            const LineFactors* rows[1] = {row};
            long double total[1];
            ClearFloatFaults();
            factors_.Potentials<1>(column, rows, total);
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
    const bool clean = factors_.Column(x, factors.data(), slopes.data()) &
                       factors_.Row(y, factors.data() + count, slopes.data() + count);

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
    if (!clean || faults) {
        // The series' own fault at this point comes first.
        PotentialAtPoint(input_, x, y, terms_);
        if (faults) RaiseFloatFault(faults);
    }
    return sum;
}
