#include "tankarguments.h"

#include <pybind11/pybind11.h>

#include <cmath>
#include <limits>
#include <optional>

#include "floatingpointscope.h"
#include "potential.h"

namespace py = pybind11;

std::int32_t CheckedInt32(const char* name, std::int64_t value) {
    using Limits = std::numeric_limits<std::int32_t>;
    if (value < Limits::min() || value > Limits::max())
        throw py::value_error(std::string(name) + " must lie between " +
                              std::to_string(Limits::min()) + " and " +
                              std::to_string(Limits::max()) + ", not " + std::to_string(value));
    return static_cast<std::int32_t>(value);
}

double CheckedFinite(const char* name, double value) {
    if (!std::isfinite(value))
        throw py::value_error(std::string(name) + " must be a finite number, not " +
                              py::str(py::float_(value)).cast<std::string>());
    return value;
}

TTankInput TankFromArguments(std::int64_t length, std::int64_t height, double v1, double v2,
                             double v3, double v4) {
    TTankInput input;
    input.Length = CheckedInt32("length", length);
    input.Height = CheckedInt32("height", height);
    input.V1 = CheckedFinite("v1", v1);
    input.V2 = CheckedFinite("v2", v2);
    input.V3 = CheckedFinite("v3", v3);
    input.V4 = CheckedFinite("v4", v4);
    return input;
}

int CheckedInRange(const char* name, std::int64_t value, int low, int high) {
    if (value < low || value > high)
        throw py::value_error(std::string(name) + " must lie between " + std::to_string(low) +
                              " and " + std::to_string(high) + ", not " + std::to_string(value));
    return static_cast<int>(value);
}

int CheckedTerms(std::int64_t terms) { return CheckedInRange("terms", terms, 1, kMaxTerms); }

std::vector<double> CheckedLevels(std::vector<double> levels) {
    for (const double level : levels) CheckedFinite("a level", level);
    return levels;
}

SweepEngine EngineNamed(const std::string& name) {
    if (const std::optional<SweepEngine> engine = SweepEngineNamed(name)) return *engine;
    std::string choices;  // "'fast' or 'literal'"
    for (const auto& [engineName, engine] : kSweepEngineNames)
        choices += (choices.empty() ? "'" : " or '") + std::string(engineName) + "'";
    throw py::value_error("engine must be " + choices + ", not " +
                          py::repr(py::str(name)).cast<std::string>());
}

int CheckedThreads(std::optional<std::int64_t> threads) {
    return threads ? CheckedInRange("threads", *threads, 1, 256) : MachineThreads();
}

SeriesField SeriesFieldOf(const TTankInput& input, int terms, SweepEngine engine) {
    ProgramFloatingPoint state;
    return SeriesField(input, terms, engine);
}
