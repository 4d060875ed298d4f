// Helpers of the window tests: screenshots for a person to look at, waiting
// on the event loop, and answering modal windows.
#pragma once
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace FormsTest {

// Saves a grab of the widget as test-artifacts/<name>.png.
inline void Screenshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Turns the event loop until done() or the time is up; returns done().
inline bool WaitFor(const std::function<bool()>& done, int ms = 3000)
{
    QDeadlineTimer deadline(ms);
    // Outside a running event loop deleteLater() waits for sendPostedEvents.
    while (!done() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// Turns the event loop for the given time.
inline void Turn(int ms)
{
    WaitFor([] { return false; }, ms);
}

// Runs act on the modal window as soon as one shows.
inline void WhenModal(const std::function<void(QWidget*)>& act)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
        else
            QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// Runs act on the modal window of type T as soon as one shows.
template <class T>
void WhenModalIs(const std::function<void(T*)>& act)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        if (auto* modal = dynamic_cast<T*>(QApplication::activeModalWidget()))
            act(modal);
        else
            QTimer::singleShot(10, *poll);
    };
    // A real timer: events posted while a posted call runs wait for it to end.
    QTimer::singleShot(10, *poll);
}

} // namespace FormsTest
