#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// How many threads a sweep may use. Each worker thread first runs setUpThread, which puts
// its floating-point unit in the program's state as the calling thread's is. Small maps
// stay on the calling thread.
struct SweepThreads {
    int count = 1;
    std::function<void()> setUpThread;
    // Below this many point-harmonics a map takes about a millisecond on one thread, and
    // starting threads would cost more than they save.
    double parallelWork = 2e6;

    // The worker threads for a map of this size: 1 means the calling thread alone.
    int WorkersFor(std::int64_t columns, std::size_t rows, std::size_t harmonicsInUse) const;
};

// The machine's cores (at least 1): the threads a sweep uses unless told otherwise.
int MachineThreads();
