// Helpers of the window tests: screenshots for a person to look at, waiting
// on the event loop, and answering modal windows.
#pragma once
#include "tests/support/TestTimeScale.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace FormsTest {

// Where a test writes a file named <name> for a person to look at.
inline QString ArtifactPath(const QString& name)
{
    return qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath()) + QLatin1Char('/') + name;
}

// Saves a grab of the widget as test-artifacts/<name>.png.
inline void Screenshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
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
            // Outside a running event loop deleteLater() waits for sendPostedEvents.
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

// Polls every 10 ms for the window find() gives, and runs act on it once.
// The poll ends with the test that started it: a window that never came must
// not be answered in a later test, by a callback whose captures are gone.
inline void WhenFound(const std::function<QWidget*()>& find, const std::function<void(QWidget*)>& act)
{
    // A child of the application: a poll still waiting at the end goes with it.
    auto* poll = new QTimer(QCoreApplication::instance());
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, test, find, act] {
        if (::testing::UnitTest::GetInstance()->current_test_info() != test) {
            poll->deleteLater();
            return;
        }
        QWidget* found = find();
        if (!found)
            return;
        poll->stop();
        poll->deleteLater();
        // A copy: the poll and this call may go while act's own loops turn.
        const auto run = act;
        run(found);
    });
    // A real timer: events posted while a posted call runs wait for it to end.
    poll->start(10);
}

// Runs act once on the first modal window that accept() takes.
inline void WhenModalMatches(const std::function<bool(QWidget*)>& accept, const std::function<void(QWidget*)>& act)
{
    WhenFound(
        [accept]() -> QWidget* {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && accept(modal) ? modal : nullptr;
        },
        act);
}

// Runs act on the modal window as soon as one shows.
inline void WhenModal(const std::function<void(QWidget*)>& act)
{
    WhenModalMatches([](QWidget*) { return true; }, act);
}

// Runs act on the modal window of type T as soon as one shows.
template <class T>
void WhenModalIs(const std::function<void(T*)>& act)
{
    WhenModalMatches([](QWidget* modal) { return dynamic_cast<T*>(modal) != nullptr; },
                     [act](QWidget* modal) { act(dynamic_cast<T*>(modal)); });
}

} // namespace FormsTest
