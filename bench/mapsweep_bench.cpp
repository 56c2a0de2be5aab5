// The literal and the fast sweep side by side. "per_point" is the time per grid point.
//   build/mapsweep_bench
//   build/mapsweep_bench --benchmark_filter=Fast   (skips the literal sweep's seconds)

#include <benchmark/benchmark.h>

#include "fastsweep.h"
#include "floatfaults.h"
#include "mapsweep.h"

namespace {

// Keeps nothing of what it is given, so the timings hold the sweep and one virtual call per point,
// not the filling of a grid.
class DiscardingSink : public PotentialSink {
public:
    void Visit(std::int32_t, std::int32_t, double potential) override {
        // Marks the value as used, so that the compiler cannot drop the arithmetic behind it.
        benchmark::DoNotOptimize(potential);
    }
};

void SweepMap(benchmark::State& state, SweepEngine engine, TTankInput input,
              int terms = kDefaultTerms) {
    DiscardingSink sink;
    for (auto _ : state) SweepPotentials(input, sink, engine, terms);
    // Both ends of an axis are grid points: 1000 x 1000 px makes 1001 x 1001 = 1,002,001 points.
    const double points = (input.Length + 1.0) * (input.Height + 1.0);
    // The rate flag gives points per second over all iterations; kInvert turns that into seconds
    // per point.
    state.counters["per_point"] = benchmark::Counter(
        points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const TTankInput kLargestTank{1000, 1000, 100, 0, 0, 100, 100};
const TTankInput kLargestTankAllPlates{1000, 1000, 100, -30, 55, 100, 100};

BENCHMARK_CAPTURE(SweepMap, LiteralDefault, SweepEngine::Literal, kDefaultTank)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SweepMap, FastDefault, SweepEngine::Fast, kDefaultTank)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SweepMap, FastDefault1000Harmonics, SweepEngine::Fast, kDefaultTank, kMaxTerms)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SweepMap, Fast1000x1000, SweepEngine::Fast, kLargestTank)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SweepMap, Fast1000x1000AllPlates, SweepEngine::Fast, kLargestTankAllPlates)
    ->Unit(benchmark::kMillisecond);

// The fast sweep on 1 and 2 threads, real time: what a person waits for.
void SweepOnThreads(benchmark::State& state, TTankInput input) {
    DiscardingSink sink;
    // A thread has its own floating-point control state, so the set-up function goes along with
    // the count.
    SweepThreads threads{static_cast<int>(state.range(0)), InitFloatingPointUnit};
    for (auto _ : state) {
        // Built inside the loop, so each iteration pays for the sweep's preparation as well as its
        // run.
        FastSweep sweep(input, kDefaultTerms);
        sweep.Run(sink, threads);
    }
    const double points = (input.Length + 1.0) * (input.Height + 1.0);
    state.counters["per_point"] = benchmark::Counter(
        points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(SweepOnThreads, Default, kDefaultTank)
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SweepOnThreads, 1000x1000, kLargestTank)
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
