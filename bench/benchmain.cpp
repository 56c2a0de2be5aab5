// The benchmarks' main: Google Benchmark's, with the floating-point unit in the program's
// state first.

#include <benchmark/benchmark.h>

#include "floatfaults.h"

int main(int argc, char** argv) {
    InitFloatingPointUnit();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
