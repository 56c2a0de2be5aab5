#pragma once

#include <cstdint>

#include "bandcolor.h"

// The channels of a colour stored as 0x00BBGGRR.
inline std::uint8_t RedOf(ColorValue color) { return color & 0xFF; }
inline std::uint8_t GreenOf(ColorValue color) { return (color >> 8) & 0xFF; }
inline std::uint8_t BlueOf(ColorValue color) { return (color >> 16) & 0xFF; }
