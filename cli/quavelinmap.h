#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "progressline.h"

// The whole of quavelin-map: reads the arguments that follow the program name, does what
// they ask, and returns the exit status: 0 done, 1 a floating-point fault or an output
// that could not be written, 2 a usage error.
// A long map shows its progress on `err` when `display` allows it.
int RunQuavelinMap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const ProgressDisplay& display = {});
