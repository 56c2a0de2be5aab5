// Timings of a student's 100,000-row scan: compared (and apart, with each point's offset
// along its field line), triangulated, contoured at the default levels, and its field
// compared with the theory's; together and apart, on the coaxial tray and the plate tank.
//   build/scan_bench
//   build/scan_bench --benchmark_filter=ScanAll
// Measured on a loaded 2-core machine (CPU time, RelWithDebInfo), 99,856 points: compared,
// triangulated and contoured 1.08 s on the coaxial tray and 2.4 s on the plate tank, where
// the comparison's series alone takes 1.97 s; triangulation 0.33 to 0.36 s (187,000 to
// 200,000 triangles), contours 12 to 14 ms, the field compared 70 ms on the tray; the
// offsets 0.92 s on the tray and minutes on the series (about 2.5 ms a point).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "comparison.h"
#include "electrodefield.h"
#include "equipotentials.h"
#include "layoutpresets.h"
#include "scanmap.h"
#include "seriesfield.h"

namespace {

constexpr int kRows = 100000;

// A jittered lattice of about kRows points over the tank, each read 0 to 0.05 V off the
// theory, as a scan's table.
std::string ScanTable(const Field& field) {
    const double length = field.Length(), height = field.Height();
    const double step = std::sqrt(length * height / kRows);
    std::mt19937 random(100);
    std::uniform_real_distribution<double> shake(-step / 4, step / 4), noise(-0.05, 0.05);
    std::string text = "x,y,V\n";
    char row[96];
    int rows = 0;
    for (double x = step / 2; x < length && rows < kRows; x += step)
        for (double y = step / 2; y < height && rows < kRows; y += step) {
            const double px = std::clamp(x + shake(random), 0.0, length);
            const double py = std::clamp(y + shake(random), 0.0, height);
            double value;
            try {
                value = ToDouble(field.Potential(px, py)) + noise(random);
            } catch (const ENoPotential&) {
                continue;
            }
            std::snprintf(row, sizeof row, "%.4f,%.4f,%.4f\n", px, py, value);
            text += row;
            ++rows;
        }
    return text;
}

const Field& TheField(int which) {
    static const SeriesField plates(kDefaultTank);
    static const ElectrodeField coaxial(SolveLayout(*PresetLayout("coaxial")), "coaxial");
    return which == 0 ? static_cast<const Field&>(coaxial) : plates;
}

void ScanCompared(benchmark::State& state) {
    const Field& field = TheField(int(state.range(0)));
    const std::string text = ScanTable(field);
    for (auto _ : state) benchmark::DoNotOptimize(CompareMeasurements(text, "scan.csv", field, 1));
}

// The same with each point's offset along its field line, a traced line per point.
void ScanComparedWithOffsets(benchmark::State& state) {
    const Field& field = TheField(int(state.range(0)));
    const std::string text = ScanTable(field);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CompareMeasurements(text, "scan.csv", field, 1, PointChecks{true, {}}));
}

void ScanTriangulated(benchmark::State& state) {
    const Field& field = TheField(int(state.range(0)));
    const Comparison compared = CompareMeasurements(ScanTable(field), "scan.csv", field, 1);
    std::size_t triangles = 0;
    for (auto _ : state) triangles = TriangulateScan(field, compared.points).triangles.size();
    state.counters["points"] = double(compared.points.size());
    state.counters["triangles"] = double(triangles);
}

void ScanContoured(benchmark::State& state) {
    const Field& field = TheField(int(state.range(0)));
    const Comparison compared = CompareMeasurements(ScanTable(field), "scan.csv", field, 1);
    const ScanMap map = TriangulateScan(field, compared.points);
    const std::vector<double> levels = DefaultLevels(field, field.Voltages().highest);
    for (auto _ : state) benchmark::DoNotOptimize(ScanContours(map, levels));
}

void ScanFieldCompared(benchmark::State& state) {
    const Field& field = TheField(int(state.range(0)));
    const Comparison compared = CompareMeasurements(ScanTable(field), "scan.csv", field, 1);
    const ScanMap map = TriangulateScan(field, compared.points);
    for (auto _ : state) benchmark::DoNotOptimize(CompareScanField(field, map, 1));
}

void ScanAll(benchmark::State& state) {
    const Field& field = TheField(int(state.range(0)));
    const std::string text = ScanTable(field);
    const std::vector<double> levels = DefaultLevels(field, field.Voltages().highest);
    for (auto _ : state) {
        const Comparison compared = CompareMeasurements(text, "scan.csv", field, 1);
        const ScanMap map = TriangulateScan(field, compared.points);
        benchmark::DoNotOptimize(ScanContours(map, levels));
    }
}

// 0: the coaxial tray (300 x 200 px, solved); 1: the plate tank's series (150 x 150 px).
BENCHMARK(ScanAll)->ArgName("coaxial0_plates1")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanCompared)->ArgName("coaxial0_plates1")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanComparedWithOffsets)
    ->ArgName("coaxial0_plates1")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(ScanTriangulated)
    ->ArgName("coaxial0_plates1")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ScanContoured)
    ->ArgName("coaxial0_plates1")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ScanFieldCompared)
    ->ArgName("coaxial0_plates1")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
