#include "gilfreesweep.h"

#include <pybind11/pybind11.h>

#include <chrono>
#include <cstdint>

#include "floatfaults.h"
#include "floatingpointscope.h"
#include "pointfault.h"
#include "tankarguments.h"

namespace py = pybind11;

namespace {

// Hands each point on and now and then lets Python handle its signals.
class InterruptibleSink : public CountingSink {
public:
    using CountingSink::CountingSink;

private:
    // A point costs from a few hundred nanoseconds (the fast sweep) to a millisecond (the
    // literal one with a thousand terms): the clock is read often and the GIL taken only
    // a few times a second, which costs little even when another thread holds the GIL.
    static constexpr std::int64_t kPointsBetweenClockReads = 64;
    static constexpr std::chrono::milliseconds kSignalInterval{50};

    void AfterPoint(std::int64_t visited) override {
        if (visited % kPointsBetweenClockReads != 0) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastSignalCheck_ < kSignalInterval) return;
        lastSignalCheck_ = now;
        py::gil_scoped_acquire gil;
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }

    std::chrono::steady_clock::time_point lastSignalCheck_ = std::chrono::steady_clock::now();
};

}  // namespace

void SweepWithoutGil(const Field& field, PotentialSink& sink, int threads) {
    if (field.PointGrid().Empty()) return;
    InterruptibleSink interruptible(sink);
    py::gil_scoped_release released;
    ProgramFloatingPoint state;
    // Python's error is made with the GIL held, as when a signal ends the sweep.
    SweepNamingFaults(
        field, interruptible,
        [](const EMathError& fault, GridPoint point) {
            py::gil_scoped_acquire gil;
            RaisePointFault(fault, point.x, point.y);
        },
        SweepThreads{threads, InitFloatingPointUnit});
}

void SweepWithoutGil(const TTankInput& input, PotentialSink& sink, SweepEngine engine, int terms,
                     int threads) {
    SweepWithoutGil(SeriesFieldOf(input, terms, engine), sink, threads);
}
