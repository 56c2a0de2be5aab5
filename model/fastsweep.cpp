#include "fastsweep.h"

#include <algorithm>

#include "floatfaults.h"
#include "potential.h"

FastSweep::FastSweep(const TTankInput& input, int terms, std::size_t tableBytes)
    : input_(input),
      terms_(terms),
      factors_(input, terms),
      rowCount_(input.Height < 0 ? 0 : static_cast<std::size_t>(input.Height) + 1) {
    tableRows_ = std::min(rowCount_, tableBytes / BytesPerRow());
}

// A row's factors in the table, and its usable flag.
std::size_t FastSweep::BytesPerRow() const {
    return factors_.HarmonicsInUse() * sizeof(LineFactors) + 1;
}

std::size_t FastSweep::TableBytes() const { return tableRows_ * BytesPerRow(); }

void FastSweep::PrepareRows() {
    const std::size_t stride = factors_.HarmonicsInUse();
    rows_.resize(tableRows_ * stride);
    rowUsable_.resize(tableRows_);
    for (std::size_t y = 0; y < tableRows_; ++y) {
        rowUsable_[y] = factors_.Row(static_cast<long double>(y), rows_.data() + y * stride);
    }
}

// The rows from firstRow, which is a row of the map, on; past the last row, the block
// repeats it.
void FastSweep::FetchRows(std::size_t firstRow, Block& block) const {
    const std::size_t stride = factors_.HarmonicsInUse();
    for (std::size_t b = 0; b < kBlock; ++b) {
        const std::size_t y = firstRow + b;
        if (y >= rowCount_) {
            block.rows[b] = block.rows[b - 1];
            block.rowUsable[b] = block.rowUsable[b - 1];
        } else if (y < tableRows_) {
            block.rows[b] = rows_.data() + y * stride;
            block.rowUsable[b] = rowUsable_[y];
        } else {
            LineFactors* row = block.computed.data() + b * stride;
            block.rowUsable[b] = factors_.Row(static_cast<long double>(y), row);
            block.rows[b] = row;
        }
    }
}

// Computes the block's potentials and hands them to the sink, evaluating literally the
// points whose factors or arithmetic raised a flag. One flag test serves the whole block;
// only a block that raised one is redone point by point to find its points.
void FastSweep::SweepBlock(std::int32_t x, std::size_t firstRow, const LineFactors* column,
                           bool columnUsable, Block& block, PotentialSink& sink) const {
    bool literal[kBlock];
    double values[kBlock];
    std::fill(literal, literal + kBlock, true);
    if (columnUsable) {
        // An unusable row's factors may be anything; a usable one stands in for it so that
        // it raises no flag for the others.
        const LineFactors* usableRow = nullptr;
        for (int b = 0; b < kBlock && !usableRow; ++b) {
            if (block.rowUsable[b]) usableRow = block.rows[b];
        }
        if (usableRow) {
            const LineFactors* rows[kBlock];
            for (int b = 0; b < kBlock; ++b) {
                rows[b] = block.rowUsable[b] ? block.rows[b] : usableRow;
                literal[b] = !block.rowUsable[b];
            }
            long double totals[kBlock];
            ClearFloatFaults();
            factors_.Potentials<kBlock>(column, rows, totals);
            for (int b = 0; b < kBlock; ++b) values[b] = static_cast<double>(totals[b]);
            if (RaisedFlags(kRecheckFlags)) {
                for (int b = 0; b < kBlock; ++b) {
                    if (literal[b]) continue;
                    const LineFactors* row[1] = {rows[b]};
                    long double total[1];
                    ClearFloatFaults();
                    factors_.Potentials<1>(column, row, total);
                    values[b] = static_cast<double>(total[0]);
                    literal[b] = RaisedFlags(kRecheckFlags) != 0;
                }
            }
        }
    }
    for (std::size_t b = 0; b < kBlock && firstRow + b < rowCount_; ++b) {
        const auto y = static_cast<std::int32_t>(firstRow + b);
        sink.Visit(x, y,
                   literal[b] ? CheckedToDouble(PotentialAt(input_, x, y, terms_)) : values[b]);
    }
}

void FastSweep::Run(PotentialSink& sink) {
    if (input_.Length < 0 || input_.Height < 0) return;
    PrepareRows();
    const std::size_t stride = factors_.HarmonicsInUse();
    std::vector<LineFactors> column(stride);
    Block block;
    if (tableRows_ < rowCount_) block.computed.resize(kBlock * stride);
    for (std::int64_t x = 0; x <= input_.Length; ++x) {
        const auto px = static_cast<std::int32_t>(x);
        const bool columnUsable = factors_.Column(px, column.data());
        for (std::size_t y = 0; y < rowCount_; y += kBlock) {
            FetchRows(y, block);
            SweepBlock(px, y, column.data(), columnUsable, block, sink);
        }
    }
}
