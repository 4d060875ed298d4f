#include "foundation/CSideBySide.h"

#include <algorithm>
#include <thread>
#include <vector>

size_t SideBySideWorkers(size_t units, size_t unitsPerWorker)
{
    const size_t cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    return std::clamp<size_t>(units / std::max<size_t>(unitsPerWorker, 1), 1, cores);
}

void RunSideBySide(size_t count, const std::function<void(size_t)>& job)
{
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (size_t i = 1; i < count; ++i)
        threads.emplace_back(job, i);
    if (count > 0)
        job(0);
    for (std::thread& t : threads)
        t.join();
}
