// The literal and the fast sweep side by side. "per_point" is the time per grid point.
//   build/mapsweep_bench
//   build/mapsweep_bench --benchmark_filter=Fast   (skips the literal sweep's seconds)

#include <benchmark/benchmark.h>

#include "mapsweep.h"

namespace {

class DiscardingSink : public PotentialSink {
public:
    void Visit(std::int32_t, std::int32_t, double potential) override {
        benchmark::DoNotOptimize(potential);
    }
};

void SweepMap(benchmark::State& state, SweepEngine engine, TTankInput input,
              int terms = kDefaultTerms) {
    DiscardingSink sink;
    for (auto _ : state) SweepPotentials(input, sink, engine, terms);
    const double points = (input.Length + 1.0) * (input.Height + 1.0);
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

}  // namespace
