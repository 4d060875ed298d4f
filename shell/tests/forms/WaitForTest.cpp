// The window tests' wait for a state: a look at the state that takes long (a
// grab and scan of the screen) still leaves the event loop the time to reach it.
#include "shell/tests/forms/FormsTestSupport.h"

#include <QTimer>

#include <ctime>

namespace {

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// Keeps the thread busy for ms of its own time, as a grab and scan of the
// screen does. Its own time, not the clock's: on a busy machine the look and
// the steps then stretch alike, and the count of looks stays the same.
void Busy(int ms)
{
    const double start = ThreadCpuMs();
    while (ThreadCpuMs() - start < ms) {
    }
}

} // namespace

TEST(WaitFor, ACostlyLookLeavesTheLoopTheTimeToReachTheState)
{
    // 200 ms of work on the main thread, in steps of 5 ms that post each other.
    // Each look costs half the whole work: a loop that turns as long as the
    // look took gets there in a few looks, one that turns 10 ms between looks
    // needs some twenty.
    constexpr int kSteps = 40;
    int steps = 0;
    std::function<void()> step = [&] {
        Busy(5);
        if (++steps < kSteps)
            QTimer::singleShot(0, step);
    };
    QTimer::singleShot(0, step);
    int looks = 0;
    EXPECT_TRUE(FormsTest::WaitFor(
        [&] {
            ++looks;
            Busy(100);
            return steps == kSteps;
        },
        60000));
    EXPECT_LE(looks, 10);
}
