// SoftExtended's cost: the sweep's inner step through the general arithmetic and through
// its integer fast path, and the functions.
//   build/softextended_bench

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "softtranscendentals.h"

namespace {

// Operands near one, as the series' factors are, from a fixed sequence.
std::vector<SoftExtended> Operands(double scale) {
    std::vector<SoftExtended> operands;
    std::uint64_t state = 1;
    for (int i = 0; i < 1024; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const double unit = static_cast<double>(state >> 11) * 0x1p-53;
        operands.push_back(SoftExtended(unit * scale) / 3);
    }
    return operands;
}

template <class Factor = SoftExtended, class Step>
void ProductSum(benchmark::State& state, Step step) {
    const auto softA = Operands(2), softB = Operands(-3);
    const std::vector<Factor> a(softA.begin(), softA.end()), b(softB.begin(), softB.end());
    double sum = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        sum = step(a[i % a.size()], b[i % b.size()], sum);
        ++i;
    }
    benchmark::DoNotOptimize(sum);
}

void ProductSumGeneral(benchmark::State& state) {
    ProductSum(state, [](const SoftExtended& a, const SoftExtended& b, double sum) {
        return ToDouble(a * b + sum);
    });
}
BENCHMARK(ProductSumGeneral);

void ProductSumFast(benchmark::State& state) {
    ProductSum(state, [](const SoftExtended& a, const SoftExtended& b, double sum) {
        return ToDoubleOfProductSum(a, b, sum);
    });
}
BENCHMARK(ProductSumFast);

// Its factors unpacked once, as the map's sweep shares them among its points.
void ProductSumUnpacked(benchmark::State& state) {
    ProductSum<UnpackedFactor>(state, [](const UnpackedFactor& a, const UnpackedFactor& b,
                                         double sum) { return ToDoubleOfProductSum(a, b, sum); });
}
BENCHMARK(ProductSumUnpacked);

template <SoftExtended (*Function)(const SoftExtended&)>
void OfArguments(benchmark::State& state) {
    const auto arguments = Operands(static_cast<double>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Function(arguments[i++ % arguments.size()]));
}
BENCHMARK(OfArguments<ExpOf>)->Arg(30)->Arg(30000);
BENCHMARK(OfArguments<SinOf>)->Arg(30)->Arg(3000000);

}  // namespace
