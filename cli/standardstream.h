#pragma once

// The file name that stands for standard input (--compare) or standard output (a file
// output), as in other command-line tools.
inline constexpr char kStandardStream[] = "-";
