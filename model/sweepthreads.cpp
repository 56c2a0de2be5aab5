/*
 * Reports the core count, raising the standard library's 0 for unknown to 1.
 */
#include "sweepthreads.h"

#include <algorithm>
#include <thread>

int MachineThreads() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }
