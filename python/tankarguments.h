#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mapsweep.h"
#include "seriesfield.h"
#include "tankinput.h"

// The checks that a Python caller's arguments pass before they reach the model. Python
// integers are wider than the model's 32-bit ones, and a float can be NaN or infinite,
// which no text the programs read can give; each failure raises ValueError naming the
// argument and what it may be.

std::int32_t CheckedInt32(const char* name, std::int64_t value);
double CheckedFinite(const char* name, double value);
TTankInput TankFromArguments(std::int64_t length, std::int64_t height, double v1, double v2,
                             double v3, double v4);
int CheckedInRange(const char* name, std::int64_t value, int low, int high);
int CheckedTerms(std::int64_t terms);                     // 1 to kMaxTerms
int CheckedThreads(std::optional<std::int64_t> threads);  // 1 to 256, or one per core
std::vector<double> CheckedLevels(std::vector<double> levels);
SweepEngine EngineNamed(const std::string& name);

// The tank's series as a field, made in the programs' floating-point state.
SeriesField SeriesFieldOf(const TTankInput& input, int terms,
                          SweepEngine engine = SweepEngine::Fast);
