/*
 * Splits independent jobs among threads that draw their indices from one shared counter.
 */
#include "foundation/CSideBySide.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

size_t SideBySideWorkers(size_t units, size_t unitsPerWorker)
{
    // The core count may be reported as 0, which would break the clamp; 10 units at 4 per worker
    // give 2 threads.
    const size_t cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    return std::clamp<size_t>(units / std::max<size_t>(unitsPerWorker, 1), 1, cores);
}

void RunSideBySide(size_t count, size_t threads, const std::function<void(size_t)>& job)
{
    std::atomic<size_t> next = 0;
    const auto work = [&] {
        for (size_t i = next++; i < count; i = next++)
            job(i);
    };
    std::vector<std::thread> helpers;
    threads = std::min(threads, count);
    helpers.reserve(threads);
    for (size_t t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    // The helpers use this call's locals by reference, so they must end first.
    for (std::thread& t : helpers)
        t.join();
}
