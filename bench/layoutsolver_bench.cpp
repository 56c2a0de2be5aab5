// The electrode solver on dipoles, and Eigen's BiCGSTAB on the same equations.
//   build/layoutsolver_bench
// "cycles" counts V-cycles; "peak_rss_MB" is the process's resident peak so far.
//
// Measured on one thread of the shared 2-core machine, CPU time, the least of many runs
// under load (the README's solver section has the table, before and after the solver's
// layers were drawn apart):
//   SolveDipole/300/200   31.8 ms, 11 V-cycles, 15 MB resident
//   SolveDipole/300/300   48 ms, 11 V-cycles
//   SolveDipole/999/999   0.49 s (more for the first run, its memory new), 13 V-cycles,
//                         184 MB resident
//   SolveDragStep/0       24.4 ms, 11 V-cycles (300 x 200, one electrode moved 1 px)
//   SolveDragStep/1       16.6 ms, 5 V-cycles (the same to the preview accuracy)
//   Eigen's BiCGSTAB with its diagonal preconditioner, to |r| <= 1e-13 |b|:
//     300 x 200: 1.0 to 1.4 s, 1547 iterations; 300 x 300: 2.0 to 2.5 s, 1876 iterations.
//   With Eigen's IncompleteLUT it had not finished 300 x 300 after 15 minutes.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <Eigen/IterativeLinearSolvers>

#include "../tests/model/layoutfixtures.h"
#include "../tests/model/sparsesystem.h"
#include "layoutsolution.h"

namespace {

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void SolveDipole(benchmark::State& state) {
    const ElectrodeLayout layout =
        InsulatedDipole(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int cycles = 0;
    for (auto _ : state) {
        const LayoutSolution solution = SolveLayout(layout);
        cycles = solution.Report().cycles;
        benchmark::DoNotOptimize(solution.NodePotentials().data());
    }
    state.counters["cycles"] = cycles;
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

// A drag: the same dipole with one electrode moved by a pixel, started from the last map,
// to the full accuracy or to a preview's (range 0 or 1).
void SolveDragStep(benchmark::State& state) {
    ElectrodeLayout layout = InsulatedDipole(300, 200);
    const LayoutSolution before = SolveLayout(layout);
    std::get<DiscShape>(layout.electrodes[0].shape).centre.x += 1;
    const SolveAccuracy accuracy = state.range(0) ? SolveAccuracy::Preview : SolveAccuracy::Full;
    int cycles = 0;
    for (auto _ : state) {
        const LayoutSolution solution = SolveLayout(layout, &before, accuracy);
        cycles = solution.Report().cycles;
        benchmark::DoNotOptimize(solution.NodePotentials().data());
    }
    state.counters["cycles"] = cycles;
}

// Eigen's iterative solvers on the very equations, to the same relative residual.
template <class Solver>
void EigenDipole(benchmark::State& state) {
    const ElectrodeLayout layout =
        InsulatedDipole(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const SparseSystem system = AssembleSparse(BuildProblem(layout));
    int iterations = 0;
    for (auto _ : state) {
        Solver solver;
        solver.setTolerance(1e-13);
        solver.setMaxIterations(100000);
        solver.compute(system.matrix);
        const Eigen::VectorXd x = solver.solve(system.rhs);
        iterations = static_cast<int>(solver.iterations());
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["iterations"] = iterations;
}

using EigenBicgstab = Eigen::BiCGSTAB<Eigen::SparseMatrix<double>>;

BENCHMARK(SolveDipole)
    ->Args({300, 200})
    ->Args({300, 300})
    ->Args({999, 999})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SolveDragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EigenDipole<EigenBicgstab>)
    ->Args({300, 200})
    ->Args({300, 300})
    ->Unit(benchmark::kMillisecond);

}  // namespace
