// Work shared out over a few threads, the calling thread among them: loops
// over large data whose parts touch nothing in common.
#pragma once
#include <cstddef>
#include <functional>

// How many threads share units of work, each taking unitsPerWorker or more:
// 1 to the smaller of 8 and the number of cores.
size_t SideBySideWorkers(size_t units, size_t unitsPerWorker);
// Runs job(0) … job(count - 1), each on a thread of its own (job(0) on the
// calling thread), and returns when all have ended. Jobs must not throw.
void RunSideBySide(size_t count, const std::function<void(size_t)>& job);
