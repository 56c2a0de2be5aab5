#include "gilfreesweep.h"

#include <pybind11/pybind11.h>

#include <chrono>
#include <cstdint>

#include "floatingpointscope.h"
#include "pointfault.h"

namespace py = pybind11;

namespace {

// Hands each point on and now and then lets Python handle its signals.
class InterruptibleSink : public PotentialSink {
public:
    explicit InterruptibleSink(PotentialSink& target) : target_(target) {}

    void Visit(std::int32_t x, std::int32_t y, double potential) override {
        target_.Visit(x, y, potential);
        if (++visited_ % kPointsBetweenClockReads == 0) HandleSignals();
    }

    std::int64_t Visited() const { return visited_; }

private:
    // A point costs from a few hundred nanoseconds (the fast sweep) to a millisecond (the
    // literal one with a thousand terms): the clock is read often and the GIL taken only
    // a few times a second, which costs little even when another thread holds the GIL.
    static constexpr std::int64_t kPointsBetweenClockReads = 64;
    static constexpr std::chrono::milliseconds kSignalInterval{50};

    void HandleSignals() {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastSignalCheck_ < kSignalInterval) return;
        lastSignalCheck_ = now;
        py::gil_scoped_acquire gil;
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }

    PotentialSink& target_;
    std::int64_t visited_ = 0;
    std::chrono::steady_clock::time_point lastSignalCheck_ = std::chrono::steady_clock::now();
};

}  // namespace

void SweepWithoutGil(const TTankInput& input, PotentialSink& sink, SweepEngine engine, int terms) {
    // No point to visit when a side is negative.
    if (input.Length < 0 || input.Height < 0) return;
    InterruptibleSink interruptible(sink);
    try {
        py::gil_scoped_release released;
        ProgramFloatingPoint state;
        SweepPotentials(input, interruptible, engine, terms);
    } catch (const EMathError& fault) {
        const Grid grid = GridOf(input);
        RaisePointFault(fault, grid.XAfter(interruptible.Visited()),
                        grid.YAfter(interruptible.Visited()));
    }
}
