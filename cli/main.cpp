/*
 * Sets up the floating-point unit before anything else, then passes the arguments and streams to
 * RunQuavelinMap and returns its result.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "floatfaults.h"
#include "quavelinmap.h"

int main(int argc, char** argv) {
    InitFloatingPointUnit();
    ProgressDisplay display;
    display.onTerminal = isatty(STDERR_FILENO) == 1;
    return RunQuavelinMap(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                          display);
}
