#include "fastsweep.h"

#include <algorithm>

#include "mathfaults.h"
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
        rowUsable_[y] =
            factors_.Row(Extended(static_cast<std::int64_t>(y)), rows_.data() + y * stride);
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
            block.rowUsable[b] = factors_.Row(Extended(static_cast<std::int64_t>(y)), row);
            block.rows[b] = row;
        }
    }
}

// Computes the block's potentials and hands them to the sink, evaluating literally the
// points whose factors or arithmetic did not give PotentialAt's value.
void FastSweep::SweepBlock(std::int32_t x, std::size_t firstRow, const LineFactors* column,
                           bool columnUsable, const Block& block, PotentialSink& sink) const {
    bool exact[kBlock];
    Extended totals[kBlock];
    if (columnUsable) {
        factors_.Potentials<kBlock>(column, block.rows, totals, exact);
    } else {
        std::fill(exact, exact + kBlock, false);
    }
    for (std::size_t b = 0; b < kBlock && firstRow + b < rowCount_; ++b) {
        const auto y = static_cast<std::int32_t>(firstRow + b);
        const bool literal = !exact[b] || !block.rowUsable[b];
        sink.Visit(x, y, CheckedToDouble(literal ? PotentialAt(input_, x, y, terms_) : totals[b]));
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
