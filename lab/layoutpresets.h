#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "electrodelayout.h"

// The trays of the lab kits' sheets, each laid out as its sheet has it, with a supply's
// 0 to 10 V and a map that is not constant. The tray's walls are insulating, but in
// "four-plates", the four-plate tank itself.

// "parallel-bars", "opposite-dipole", "like-dipole", "point-and-bar", "coaxial",
// "line-and-point", "floating-disc", "insulating-disc", "four-plates".
std::vector<std::string_view> PresetNames();

// The preset of that name; nothing for another name.
std::optional<ElectrodeLayout> PresetLayout(std::string_view name);
