#pragma once

// What starts every message the program writes to stderr.
inline constexpr char kProgramPrefix[] = "quavelin-map: ";
