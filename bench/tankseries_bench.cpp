// TankSeries at real points against the literal series, per call.
//   build/tankseries_bench
//   build/tankseries_bench --benchmark_filter=/50   (only the window's 50 harmonics)

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

#include "potential.h"
#include "tankseries.h"

namespace {

// Real points spread over the default tank, as root-finding and field lines ask for them.
std::vector<std::pair<long double, long double>> Points() {
    std::vector<std::pair<long double, long double>> points;
    long double a = 0.5L, b = 0.5L;
    for (int i = 0; i < 64; ++i) {
        a = std::fmod(a + 0.6180339887498948482L, 1.0L);
        b = std::fmod(b + 0.7548776662466927600L, 1.0L);
        points.emplace_back(1 + 148 * a, 1 + 148 * b);
    }
    return points;
}

template <typename Evaluate>
void PerCall(benchmark::State& state, Evaluate evaluate) {
    const auto points = Points();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = points[i++ % points.size()];
        benchmark::DoNotOptimize(evaluate(x, y));
    }
}

void LiteralPotential(benchmark::State& state) {
    const int terms = static_cast<int>(state.range(0));
    PerCall(state, [terms](long double x, long double y) {
        return PotentialAtPoint(kDefaultTank, x, y, terms);
    });
}

void SeriesPotential(benchmark::State& state) {
    const TankSeries series(kDefaultTank, static_cast<int>(state.range(0)));
    PerCall(state, [&series](long double x, long double y) { return series.Potential(x, y); });
}

// Root-finding along a grid edge: y stays on a row while x moves.
void SeriesPotentialAlongARow(benchmark::State& state) {
    const TankSeries series(kDefaultTank, static_cast<int>(state.range(0)));
    PerCall(state, [&series](long double x, long double) { return series.Potential(x, 40); });
}

void SeriesGradient(benchmark::State& state) {
    const TankSeries series(kDefaultTank, static_cast<int>(state.range(0)));
    PerCall(state, [&series](long double x, long double y) { return series.Gradient(x, y); });
}

BENCHMARK(LiteralPotential)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SeriesPotential)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SeriesPotentialAlongARow)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SeriesGradient)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
