// Waiting for a state in a test: the event loop turns until the state comes.
// Logic and window tests share it; the window tests reach it as FormsTest::.
#pragma once
#include "tests/support/TestTimeScale.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace TestWait {

// The guard of a wait on a round with a real server the test started.
constexpr int kPeerMs = 60000;

// Serves what the event loop has, else sleeps until something comes, at most
// 10 ms: a wait leaves the cores to the work it waits for. A state a thread
// sets without an event is looked at again after the 10 ms.
inline void TurnOnce()
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(10);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Outside a running event loop deleteLater() waits for sendPostedEvents.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Turns the event loop until done() or the deadline; returns done().
inline bool TurnUntil(const std::function<bool()>& done, QDeadlineTimer deadline)
{
    QElapsedTimer asked;
    // The state as seen: asking again after the loop could find a page that
    // has moved on since.
    for (;;) {
        asked.start();
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        // A costly question (a grab of the screen, slower still in a checked
        // build) must not starve the work it waits for: the loop then turns
        // for as long as the question took.
        const QDeadlineTimer turn(asked.elapsed());
        do {
            TurnOnce();
        } while (!turn.hasExpired());
    }
}

// Turns the event loop until done(); false when it did not come within the
// guard. The time is only a guard: a busy machine may take long to reach the
// state, and a checked build longer still.
inline bool WaitFor(const std::function<bool()>& done, int ms = 10000)
{
    return TurnUntil(done, QDeadlineTimer(TestGuard(ms)));
}

// Turns the event loop for the given time.
inline void Turn(int ms)
{
    TurnUntil([] { return false; }, QDeadlineTimer(ms));
}

} // namespace TestWait
