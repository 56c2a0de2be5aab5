#include "fastsweep.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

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

ColumnRange FastSweep::Share(int share, int shares) const {
    const std::int64_t columns = input_.Length < 0 ? 0 : std::int64_t{input_.Length} + 1;
    const auto rows = static_cast<std::int64_t>(rowCount_);
    // An estimate from about 64 rows and columns, which costs a few percent of the sweep.
    const std::int64_t stride = std::max<std::int64_t>(1, std::max(columns, rows) / 64);
    const std::vector<std::uint64_t> steps = factors_.StepsPerColumn(columns, rows, stride);
    std::vector<std::uint64_t> before(steps.size() + 1);  // the steps of the columns before x
    for (std::size_t x = 0; x < steps.size(); ++x) {
        before[x + 1] = before[x] + steps[x] + kStepsPerPoint * static_cast<std::uint64_t>(rows);
    }
    // The first group of columns at or past part / shares of the steps.
    const auto start = [&](int part) -> std::int64_t {
        if (part <= 0) return 0;
        if (part >= shares) return columns;
        const std::uint64_t target =
            before.back() * static_cast<std::uint64_t>(part) / static_cast<std::uint64_t>(shares);
        const auto at = std::lower_bound(before.begin(), before.end(), target) - before.begin();
        return at / kSideBySide * kSideBySide;
    };
    return {start(share), start(share + 1)};
}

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

// Fills the values of one column in one block from its totals, evaluating literally the
// points whose factors or arithmetic did not give PotentialAt's value. A literal point's
// fault ends the column there.
void FastSweep::FillBlock(std::size_t firstRow, const Extended* totals, const bool* exact,
                          const Block& block, ColumnResult& column) const {
    try {
        for (std::size_t b = 0; b < kBlock && firstRow + b < rowCount_; ++b) {
            const auto y = static_cast<std::int32_t>(firstRow + b);
            const bool literal = !exact[b] || !block.rowUsable[b];
            column.values[y] =
                CheckedToDouble(literal ? PotentialAt(input_, column.x, y, terms_) : totals[b]);
            column.done = firstRow + b + 1;
        }
    } catch (...) {
        column.fault = std::current_exception();
    }
}

// Computes up to kSideBySide columns, whose rows' factors then serve them all.
void FastSweep::ComputeColumns(ColumnResult* columns, int count, ColumnWork& work) const {
    bool usable[kSideBySide];
    const LineFactors* factors[kSideBySide];
    for (int c = 0; c < count; ++c) {
        columns[c].done = 0;
        columns[c].fault = nullptr;
        usable[c] = factors_.Column(columns[c].x, work.columns[c].data());
        factors[c] = work.columns[c].data();
    }
    Extended totals[kSideBySide][kBlock];
    bool exact[kSideBySide][kBlock];
    for (std::size_t y = 0; y < rowCount_; y += kBlock) {
        bool together = count == kSideBySide;
        for (int c = 0; c < count; ++c) together = together && usable[c] && !columns[c].fault;
        if (together) {
            FetchRows(y, work.block);
            factors_.Potentials<kSideBySide, kBlock>(factors, work.block.rows, totals, exact);
            for (int c = 0; c < count; ++c) {
                FillBlock(y, totals[c], exact[c], work.block, columns[c]);
            }
            continue;
        }
        bool fetched = false;
        for (int c = 0; c < count; ++c) {
            if (columns[c].fault) continue;
            if (!fetched) FetchRows(y, work.block);
            fetched = true;
            if (usable[c]) {
                factors_.Potentials<1, kBlock>(&factors[c], work.block.rows, &totals[c], &exact[c]);
            } else {
                std::fill(exact[c], exact[c] + kBlock, false);
            }
            FillBlock(y, totals[c], exact[c], work.block, columns[c]);
        }
        if (columns[0].fault) return;  // the sweep ends there: what follows is never seen
    }
}

FastSweep::ColumnWork FastSweep::NewColumnWork() const {
    const std::size_t stride = factors_.HarmonicsInUse();
    ColumnWork work;
    for (std::vector<LineFactors>& column : work.columns) column.resize(stride);
    if (tableRows_ < rowCount_) work.block.computed.resize(kBlock * stride);
    return work;
}

namespace {

// Hands a column's points to the sink, then its fault, if any.
void VisitColumn(const FastSweep::ColumnResult& column, PotentialSink& sink) {
    for (std::size_t y = 0; y < column.done; ++y) {
        sink.Visit(column.x, static_cast<std::int32_t>(y), column.values[y]);
    }
    if (column.fault) std::rethrow_exception(column.fault);
}

}  // namespace

void FastSweep::Run(PotentialSink& sink, const SweepThreads& threads, ColumnRange columns) {
    if (input_.Length < 0 || input_.Height < 0) return;
    const ColumnRange range =
        columns.Within({std::int64_t{input_.Length} + 1, static_cast<std::int64_t>(rowCount_)});
    if (range.first == range.end) return;
    PrepareRows();
    const int workers =
        threads.WorkersFor(range.end - range.first, rowCount_, factors_.HarmonicsInUse());
    if (workers > 1) return RunInParallel(sink, range, workers, threads.setUpThread);

    ColumnWork work = NewColumnWork();
    ColumnResult group[kSideBySide];
    for (ColumnResult& column : group) column.values.resize(rowCount_);
    for (std::int64_t x = range.first; x < range.end; x += kSideBySide) {
        const int count = static_cast<int>(std::min<std::int64_t>(kSideBySide, range.end - x));
        for (int c = 0; c < count; ++c) group[c].x = static_cast<std::int32_t>(x + c);
        ComputeColumns(group, count, work);
        for (int c = 0; c < count; ++c) VisitColumn(group[c], sink);
    }
}

// Workers take the groups of columns in order and compute each into a slot of a ring; this
// thread hands the slots to the sink in column order, so the sink sees what the serial
// sweep shows it: the same points, the same values, the first fault in sweep order after
// the same points. A fault or an error of the sink stops the workers.
void FastSweep::RunInParallel(PotentialSink& sink, ColumnRange range, int workers,
                              const std::function<void()>& setUpThread) {
    struct Slot {
        ColumnResult group[kSideBySide];
        int count = 0;
        std::int64_t computed = -1;  // the group it holds, once computed
    };
    const std::int64_t columns = range.end - range.first,
                       groups = (columns + kSideBySide - 1) / kSideBySide;
    const std::size_t ringSize = static_cast<std::size_t>(4 * workers);
    std::vector<Slot> ring(ringSize);
    for (Slot& slot : ring) {
        for (ColumnResult& column : slot.group) column.values.resize(rowCount_);
    }

    std::mutex mutex;
    std::condition_variable computed, freed;
    std::int64_t nextGroup = 0, handedOn = 0;
    bool stop = false;

    const auto work = [&] {
        if (setUpThread) setUpThread();
        ColumnWork columnWork = NewColumnWork();
        for (;;) {
            std::int64_t group;
            {
                std::unique_lock lock(mutex);
                freed.wait(lock, [&] {
                    return stop || nextGroup >= groups ||
                           nextGroup < handedOn + static_cast<std::int64_t>(ringSize);
                });
                if (stop || nextGroup >= groups) return;
                group = nextGroup++;
            }
            Slot& slot = ring[static_cast<std::size_t>(group) % ringSize];
            const std::int64_t first = group * kSideBySide;
            slot.count = static_cast<int>(std::min<std::int64_t>(kSideBySide, columns - first));
            for (int c = 0; c < slot.count; ++c) {
                slot.group[c].x = static_cast<std::int32_t>(range.first + first + c);
            }
            ComputeColumns(slot.group, slot.count, columnWork);
            std::lock_guard lock(mutex);
            slot.computed = group;
            computed.notify_all();
        }
    };

    std::vector<std::thread> pool;
    const auto stopAndJoin = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        freed.notify_all();
        for (std::thread& thread : pool) thread.join();
        pool.clear();
    };
    try {
        for (int i = 0; i < workers; ++i) pool.emplace_back(work);
        for (std::int64_t group = 0; group < groups; ++group) {
            Slot& slot = ring[static_cast<std::size_t>(group) % ringSize];
            {
                std::unique_lock lock(mutex);
                computed.wait(lock, [&] { return slot.computed == group; });
            }
            for (int c = 0; c < slot.count; ++c) VisitColumn(slot.group[c], sink);
            {
                std::lock_guard lock(mutex);
                handedOn = group + 1;
            }
            freed.notify_all();
        }
    } catch (...) {
        stopAndJoin();
        throw;
    }
    stopAndJoin();
}

int SweepThreads::WorkersFor(std::int64_t columns, std::size_t rows,
                             std::size_t harmonicsInUse) const {
    const double work = static_cast<double>(columns) * static_cast<double>(rows) *
                        static_cast<double>(std::max<std::size_t>(harmonicsInUse, 1));
    // Each worker takes a group of columns at a time.
    const std::int64_t groups = (columns + FastSweep::kSideBySide - 1) / FastSweep::kSideBySide;
    if (count <= 1 || groups < 2 || work < parallelWork) return 1;
    return static_cast<int>(std::min<std::int64_t>(count, groups));
}
