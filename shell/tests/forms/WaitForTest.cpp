// The window tests' wait for a state: a look at the state that takes long (a
// grab and scan of the screen) still leaves the event loop the time to reach it.
#include "shell/tests/forms/FormsTestSupport.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// Keeps the thread busy for ms, as a grab and scan of the screen does.
void Busy(int ms)
{
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() < ms) {
    }
}

} // namespace

TEST(WaitFor, ACostlyLookLeavesTheLoopTheTimeToReachTheState)
{
    // 200 ms of work on the main thread, in steps of 5 ms that post each other.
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
            Busy(50);
            return steps == kSteps;
        },
        60000));
    // Turning the loop 10 ms between two looks took some twenty of them.
    EXPECT_LE(looks, 10);
}
