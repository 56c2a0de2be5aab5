#include "fastsweep.h"

#include <algorithm>

#include "floatfaults.h"
#include "potential.h"

FastSweep::FastSweep(const TTankInput& input, int terms)
    : input_(input), terms_(terms), factors_(input, terms) {
    usable_ = factors_.Usable() && TableBytes() <= kMaxTableBytes;
}

std::size_t FastSweep::TableBytes() const {
    const std::size_t rows = input_.Height < 0 ? 0 : static_cast<std::size_t>(input_.Height) + 1;
    const std::size_t line = factors_.HarmonicsInUse() * sizeof(LineFactors);
    return rows * (line + sizeof(double) + 2) + line;
}

void FastSweep::PrepareRows() {
    const std::size_t rowCount = static_cast<std::size_t>(input_.Height) + 1;
    const std::size_t stride = factors_.HarmonicsInUse();
    rows_.resize(rowCount * stride);
    rowUsable_.resize(rowCount);
    for (std::size_t y = 0; y < rowCount; ++y) {
        LineFactors* row = rows_.data() + y * stride;
        rowUsable_[y] = factors_.Row(static_cast<long double>(y), row);
        // An unusable row is evaluated literally; zeros keep it from raising flags in the
        // blocks it shares with other rows.
        if (!rowUsable_[y]) std::fill(row, row + stride, LineFactors{});
    }
}

// The potentials rounded to double, as the literal sweep stores them.
void FastSweep::BlockValues(const LineFactors* column, const LineFactors* const rows[kBlock],
                            double values[kBlock]) const {
    long double totals[kBlock];
    factors_.Potentials<kBlock>(column, rows, totals);
    for (int b = 0; b < kBlock; ++b) values[b] = static_cast<double>(totals[b]);
}

void FastSweep::ComputeColumn(std::int32_t x, Column& column) const {
    const std::size_t rowCount = rowUsable_.size(), stride = factors_.HarmonicsInUse();
    const LineFactors* factors = column.factors.data();
    if (!factors_.Column(x, column.factors.data())) {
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
        const LineFactors* row[1] = {rows_.data() + y * stride};
        long double total[1];
        ClearFloatFaults();
        factors_.Potentials<1>(factors, row, total);
        column.value[y] = static_cast<double>(total[0]);
        column.literal[y] = RaisedFlags(kRecheckFlags) != 0;
    }
}

void FastSweep::Deliver(std::int32_t x, const Column& column, PotentialSink& sink) const {
    for (std::size_t y = 0; y < column.value.size(); ++y) {
        const auto py = static_cast<std::int32_t>(y);
        sink.Visit(x, py,
                   column.literal[y] ? CheckedToDouble(PotentialAt(input_, x, py, terms_))
                                     : column.value[y]);
    }
}

void FastSweep::Run(PotentialSink& sink) {
    if (input_.Length < 0 || input_.Height < 0) return;
    PrepareRows();
    Column column{std::vector<LineFactors>(factors_.HarmonicsInUse()),
                  std::vector<double>(rowUsable_.size()),
                  std::vector<unsigned char>(rowUsable_.size())};
    for (std::int64_t x = 0; x <= input_.Length; ++x) {
        const auto px = static_cast<std::int32_t>(x);
        ComputeColumn(px, column);
        Deliver(px, column, sink);
    }
}
