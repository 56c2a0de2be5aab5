#include "potentialmap.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "floatingpointscope.h"
#include "pointfault.h"

namespace py = pybind11;

namespace {

// Writes each potential into the array and now and then takes the GIL back to let Python
// handle a pending signal, so that Ctrl+C stops a map of hours.
class GridFiller : public PotentialSink {
public:
    GridFiller(double* values, std::int64_t columns, std::int64_t rows)
        : values_(values), columns_(columns), rows_(rows) {}

    void Visit(std::int32_t x, std::int32_t y, double potential) override {
        values_[std::int64_t{y} * columns_ + x] = potential;
        if (++visited_ % kPointsBetweenClockReads == 0) HandleSignals();
    }

    // The sweep goes column by column, so a fault arises at the first point not visited.
    std::int64_t NextX() const { return visited_ / rows_; }
    std::int64_t NextY() const { return visited_ % rows_; }

private:
    // A point costs from a few hundred nanoseconds (the fast sweep) to a millisecond (the
    // literal one with a thousand terms): the clock is read often and the GIL taken only
    // a few times a second, which costs nothing even when another thread holds the GIL.
    static constexpr std::int64_t kPointsBetweenClockReads = 64;
    static constexpr std::chrono::milliseconds kSignalInterval{50};

    void HandleSignals() {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastSignalCheck_ < kSignalInterval) return;
        lastSignalCheck_ = now;
        py::gil_scoped_acquire gil;
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }

    double* values_;
    std::int64_t columns_;
    std::int64_t rows_;
    std::int64_t visited_ = 0;
    std::chrono::steady_clock::time_point lastSignalCheck_ = std::chrono::steady_clock::now();
};

}  // namespace

py::array_t<double> PotentialMap(const TTankInput& input, SweepEngine engine, int terms) {
    const std::int64_t columns = std::max<std::int64_t>(std::int64_t{input.Length} + 1, 0);
    const std::int64_t rows = std::max<std::int64_t>(std::int64_t{input.Height} + 1, 0);
    py::array_t<double> potentials({rows, columns});
    if (potentials.size() == 0) return potentials;  // a negative side: no point to visit
    GridFiller filler(potentials.mutable_data(), columns, rows);
    try {
        py::gil_scoped_release released;
        ProgramFloatingPoint state;
        SweepPotentials(input, filler, engine, terms);
    } catch (const EMathError& fault) {
        RaisePointFault(fault, filler.NextX(), filler.NextY());
    }
    return potentials;
}
