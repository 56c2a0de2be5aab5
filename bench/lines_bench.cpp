// Timings of the lines that quavelin-map --lines writes: the sweep of the grid, the
// equipotentials at the default levels and 12 field lines, together and apart.
//   build/lines_bench
//   build/lines_bench --benchmark_filter=Default   (only the default tank)
//   build/lines_bench --benchmark_filter=OnThreads (the figure's lines on 1 and 2 threads)

#include <benchmark/benchmark.h>

#include "equipotentials.h"
#include "fieldlines.h"
#include "figurelines.h"
#include "floatfaults.h"
#include "potentialgrid.h"
#include "seriesfield.h"

namespace {

const TTankInput kLargestTank{999, 999, 100, 0, 0, 100, 100};

void AllLines(benchmark::State& state, TTankInput input) {
    for (auto _ : state) {
        PotentialGrid grid(input);
        SweepPotentials(input, grid);
        const SeriesField series(input);
        benchmark::DoNotOptimize(
            TraceEquipotentials(series, grid, DefaultLevels(series, input.VMax)));
        benchmark::DoNotOptimize(TraceFieldLines(series, 12));
    }
}

void Equipotentials(benchmark::State& state, TTankInput input) {
    PotentialGrid grid(input);
    SweepPotentials(input, grid);
    const SeriesField series(input);
    std::size_t vertices = 0;
    for (auto _ : state) {
        vertices = 0;
        for (const TankLine& line :
             TraceEquipotentials(series, grid, DefaultLevels(series, input.VMax)))
            vertices += line.points.size();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}

void FieldLines(benchmark::State& state, TTankInput input) {
    const SeriesField series(input);
    std::size_t vertices = 0;
    for (auto _ : state) {
        vertices = 0;
        for (const TankLine& line : TraceFieldLines(series, 12)) vertices += line.points.size();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}

BENCHMARK_CAPTURE(AllLines, Default, kDefaultTank)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Equipotentials, Default, kDefaultTank)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FieldLines, Default, kDefaultTank)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllLines, 999x999, kLargestTank)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Equipotentials, 999x999, kLargestTank)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(FieldLines, 999x999, kLargestTank)->Unit(benchmark::kMillisecond)->Iterations(1);

// The lines that quavelin-map --lines traces on a swept grid, levels and field lines on
// 1 and 2 threads, real time: what a person waits for.
void FigureLinesOnThreads(benchmark::State& state, TTankInput input) {
    PotentialGrid grid(input);
    SweepPotentials(input, grid);
    const SeriesField series(input);
    const SweepThreads threads{static_cast<int>(state.range(0)), InitFloatingPointUnit};
    for (auto _ : state)
        benchmark::DoNotOptimize(TraceFigureLines(series, grid, DefaultLevels(series, input.VMax),
                                                  kDefaultFieldLines, threads));
}

BENCHMARK_CAPTURE(FigureLinesOnThreads, Default, kDefaultTank)
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FigureLinesOnThreads, 999x999, kLargestTank)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
