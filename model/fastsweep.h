#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "grid.h"
#include "potentialsink.h"
#include "seriesfactors.h"
#include "sweepthreads.h"
#include "tankinput.h"

// A map sweep that gives, for every grid point, the same double as
// CheckedToDouble(PotentialAt(input, x, y, terms)), bit for bit, and the same fault at the
// same point, without evaluating the series afresh at every point.
//
// Method: the series' factors (seriesfactors.h): the tank factors once per map, the
// column factors once per column, the row factors once per map for the rows that the
// table holds and once per column for the others; a point costs one multiplication and
// one rounded addition per term in use. Columns go side by side, so that each row factor,
// an 80-bit load that costs the x87 more than the arithmetic, serves several points.
//
// Faults and the other special cases all go back to PotentialAt, which raises the fault
// or gives the value:
// - a fault (or a non-finite value) in the tank factors, e.g. Height = 0, Length = 0, a
//   side more than 11356.52 / (terms pi) times the other (72.3 for 50 harmonics), or a
//   non-finite voltage: the whole map is swept literally (those tanks fault at their
//   first point);
// - a fault in a column's or row's factors: that column's or row's points;
// - a point whose own arithmetic faults (its total is NaN or infinite), or whose partial
//   sum ends at -0 (seriesfactors.h): that point.
// Potentials are computed a column ahead and handed to the sink in sweep order, on the
// calling thread; the points of a column before a fault are handed on before the fault is
// raised, so the points visited before a fault are the same.
//
// Memory: the row table takes at most its budget of bytes (48 bytes per harmonic in use,
// up to 500 of them, and a flag per row); by default 64 MiB, which hold 2796 rows of 1000
// harmonics or 55877 rows of 50. Rows beyond it get their factors afresh at every column.
// Besides the table, one column's and one block's factors.
//
// Agreement: every point of the tanks in tests/model/fastsweep_test.cpp (the defaults,
// tiny, flat, tall and one-wide tanks, mixed and extreme voltages, the largest working
// ratios for 1 to 1000 harmonics, rows beyond the table, and the faulting sizes) is
// bit-identical to the literal sweep, with the same fault after the same points.
class FastSweep {
public:
    static constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;
    // Columns computed side by side.
    static constexpr int kSideBySide = 2;
    // A point's own work besides its terms (its total, its store, its colour), in inner
    // steps, for sharing the columns.
    static constexpr std::uint64_t kStepsPerPoint = 4;

    // A column's potentials from its first row on: `done` of them, then its fault, if any.
    struct ColumnResult {
        std::int32_t x = 0;
        std::vector<double> values;  // Height + 1
        std::size_t done = 0;
        std::exception_ptr fault;
    };

    // Requires SeriesFactors::Supports(terms).
    FastSweep(const TTankInput& input, int terms, std::size_t tableBytes = kMaxTableBytes);

    // False when the literal sweep must run instead (see above).
    bool Usable() const { return factors_.Usable(); }

    // Share `share` of `shares` of the map's columns: ranges in sweep order, each starting
    // at a group of columns side by side, whose inner steps are about equal. Requires
    // Usable().
    ColumnRange Share(int share, int shares) const;

    // The bytes that the row table takes for this tank, within the budget.
    std::size_t TableBytes() const;

    // Visits the grid points of `columns` in sweep order, on the calling thread. With more
    // threads, the columns are computed on worker threads and handed over in order, with
    // the same values and the same first fault after the same points. Requires Usable().
    void Run(PotentialSink& sink, const SweepThreads& threads = {}, ColumnRange columns = {});

private:
    static constexpr int kBlock = 16;  // rows evaluated together

    // The factors of a block's rows and which of them are usable, from the table or
    // computed for the block.
    struct Block {
        const LineFactors* rows[kBlock];
        bool rowUsable[kBlock];
        std::vector<LineFactors> computed;  // kBlock x factors_.HarmonicsInUse()
    };

    // What one thread needs to compute columns: a group's factors and a block's rows.
    struct ColumnWork {
        std::vector<LineFactors> columns[kSideBySide];
        Block block;
    };

    std::size_t BytesPerRow() const;
    void PrepareRows();
    ColumnWork NewColumnWork() const;
    void FetchRows(std::size_t firstRow, Block& block) const;
    void FillBlock(std::size_t firstRow, const Extended* totals, const bool* exact,
                   const Block& block, ColumnResult& column) const;
    void ComputeColumns(ColumnResult* columns, int count, ColumnWork& work) const;
    void RunInParallel(PotentialSink& sink, ColumnRange columns, int workers,
                       const std::function<void()>& setUpThread);

    TTankInput input_;
    int terms_;
    SeriesFactors factors_;
    std::size_t rowCount_;           // Height + 1, or 0 for a negative height
    std::size_t tableRows_;          // the first rows, whose factors the table holds
    std::vector<LineFactors> rows_;  // tableRows_ x factors_.HarmonicsInUse()
    std::vector<unsigned char> rowUsable_;
};
