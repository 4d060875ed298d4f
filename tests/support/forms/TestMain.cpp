// gtest main for test binaries that also test windows.
#include "tests/support/TestMain.h"
#include <QApplication>

#if defined(__SANITIZE_THREAD__)
#include "foundation/CRaceCheck.h"

#include <QThreadPool>

#include <condition_variable>
#include <mutex>

namespace {

// Qt's raster engine splits a large fill (and image scaling) over
// QThreadPool::globalInstance() and orders the pieces with its own
// semaphores, which the race checker cannot see in a distribution Qt; Qt 6.4
// has no switch that keeps them on the painting thread. So the pool gets all
// its threads now, each one left unwatched by the checker, and keeps them (an
// expired pool thread would start again as a new, watched one). Our code
// never runs on that pool.
void StartUnwatchedPoolThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int count = pool->maxThreadCount();
    // Standard locks, which the checker sees: what a thread did as it started
    // comes before the tests. Static: a task may still be leaving the wait
    // when this returns.
    static std::mutex lock;
    static std::condition_variable changed;
    static int started = 0;
    // Each task holds its thread until all have started: one thread apiece.
    for (int i = 0; i < count; ++i)
        pool->start([count] {
            // Ended as the thread goes: the checker stops a thread that ends unwatched.
            thread_local const TUnwatched unwatched;
            std::unique_lock hold(lock);
            ++started;
            changed.notify_all();
            changed.wait(hold, [count] { return started == count; });
        });
    std::unique_lock hold(lock);
    changed.wait(hold, [count] { return started == count; });
}

} // namespace
#endif

int main(int argc, char** argv)
{
#if defined(__SANITIZE_THREAD__)
    return RunTestsWith<QApplication>(argc, argv, StartUnwatchedPoolThreads);
#else
    return RunTestsWith<QApplication>(argc, argv);
#endif
}
