// Helpers of the window tests: screenshots for a person to look at, waiting
// on the event loop, and answering modal windows.
#pragma once
#include "tests/support/TestWait.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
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

// Waiting for a state, shared with the logic tests.
using TestWait::Turn;
using TestWait::TurnUntil;
using TestWait::WaitFor;

// Chooses file in a file dialog drawn with Qt's own widgets, as typing its
// name into the name box does. selectFile writes the name into the box only
// while the box lacks the focus, which it takes when the dialog is activated:
// a choice made after the activation left the box empty, and accepting then
// kept the dialog up, depending on the load of the machine.
inline void ChooseFile(QFileDialog& dialog, const QString& file)
{
    if (QWidget* focused = dialog.focusWidget())
        focused->clearFocus();
    dialog.selectFile(file);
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
