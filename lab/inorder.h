#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

#include "sweepthreads.h"

// work(0) to work(count - 1) on up to threads.count threads (each first running
// threads.setUpThread), their results in order of the index, as one thread would give
// them. An error in any of them is raised, the first in order of the index, once every
// thread has ended. The work must be safe to run on several threads at once.
template <typename Result, typename Work>
std::vector<Result> InOrder(std::size_t count, const SweepThreads& threads, Work work) {
    std::vector<Result> results(count);
    const std::size_t workers =
        std::min<std::size_t>(count, static_cast<std::size_t>(std::max(threads.count, 1)));
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i) results[i] = work(i);
        return results;
    }
    std::vector<std::exception_ptr> errors(count);
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        if (threads.setUpThread) threads.setUpThread();
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                results[i] = work(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t i = 0; i < workers; ++i) pool.emplace_back(run);
    for (std::thread& thread : pool) thread.join();
    for (const std::exception_ptr& error : errors)
        if (error) std::rethrow_exception(error);
    return results;
}
