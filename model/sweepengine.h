#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

// How a sweep computes its potentials. Both give the same bits and the same faults at
// the same points; the literal one evaluates PotentialAt afresh at every point.
enum class SweepEngine { Literal, Fast };

// The engines by the names that the command line and the Python module take.
inline constexpr std::array<std::pair<std::string_view, SweepEngine>, 2> kSweepEngineNames{{
    {"fast", SweepEngine::Fast},
    {"literal", SweepEngine::Literal},
}};

// The engine of that name, or nothing when no engine has it.
inline std::optional<SweepEngine> SweepEngineNamed(std::string_view name) {
    for (const auto& [engineName, engine] : kSweepEngineNames)
        if (engineName == name) return engine;
    return std::nullopt;
}
