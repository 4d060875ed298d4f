// Work shared out over a few threads, the calling thread among them: loops
// over large data whose parts touch nothing in common.
#pragma once
#include <cstddef>
#include <functional>

// How many threads share units of work, each taking unitsPerWorker or more:
// 1 to the smaller of 8 and the number of cores.
size_t SideBySideWorkers(size_t units, size_t unitsPerWorker);
// Runs job(0) … job(count - 1) on up to `threads` threads (the calling
// thread among them), each thread taking the next job none has taken yet, and
// returns when all have ended: a thread held up on a busy machine leaves the
// rest of the work to the others. Jobs must not throw.
void RunSideBySide(size_t count, size_t threads, const std::function<void(size_t)>& job);
// Jobs per thread that keep the threads busy to the end.
inline constexpr size_t kJobsPerWorker = 4;
