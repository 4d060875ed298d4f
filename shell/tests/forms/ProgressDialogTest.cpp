// The cancelable "Progress" window of compaction as the controller holds it:
// Cancel and Escape set the mark the work polls, a close asks the same, a
// new window clears the mark.
#include "FormsTestSupport.h"
#include "shell/CProgressWindow.h"
#include "shell/forms/FProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Looks the window up among the application's top-level widgets, since the tests get no pointer to
// it from TProgressWindows. A hidden window counts as none, and nullptr means that nothing is
// shown.
TFrmProgress* Shown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TFrmProgress*>(w); window && window->isVisible())
            return window;
    return nullptr;
}

} // namespace

TEST(ProgressDialog, CancelEscapeAndCloseSetTheMark)
{
    TProgressWindows windows;
    // The maker is what creates the real window. The last test leaves it out and gets no window at
    // all.
    windows.SetMaker(&TFrmProgress::Make);
    struct Case {
        const char* why;
        std::function<void(TFrmProgress&)> act;
    };
    // Three ways to ask for a stop that must all end in the same state, so each row goes through
    // the same checks.
    const Case cases[] = {
        {"Cancel clicked", [](TFrmProgress& w) { QTest::mouseClick(w.BtnCancel, Qt::LeftButton); }},
        {"Escape", [](TFrmProgress& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"closed by the window manager", [](TFrmProgress& w) { w.close(); }},
    };
    for (const Case& c : cases) {
        windows.CreateProgressWindow(QStringLiteral("Compressing Folders..."));
        EXPECT_FALSE(windows.CancelRequested()) << c.why << ": a new window starts clear";
        TFrmProgress* window = Shown();
        ASSERT_NE(window, nullptr) << c.why;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Progress"));
        EXPECT_EQ(window->Label->text(), QStringLiteral("Compressing Folders..."));
        windows.SetProgress(45);
        EXPECT_EQ(window->ProgressBar->value(), 45);
        // Compares the pointers, not the letters. That is enough here because c refers to the
        // array's own element, so the screenshot is taken in the first round only.
        if (c.why == cases[0].why)
            FormsTest::Screenshot(window, QStringLiteral("progress-dialog"));
        c.act(*window);
        EXPECT_TRUE(windows.CancelRequested()) << c.why;
        // A disabled button shows that the request was taken, while the window stays until the
        // work lets go of it.
        EXPECT_FALSE(window->BtnCancel->isEnabled()) << c.why;
        EXPECT_TRUE(window->isVisible()) << c.why << ": the work frees the window when it stops";
        // Frees the window between rounds. The next round then starts with a new window and can
        // check that the mark was cleared.
        windows.FreeProgressWindow();
        EXPECT_EQ(Shown(), nullptr) << c.why;
    }
}

TEST(ProgressDialog, WithoutAWindowTheWorkRunsUncancelled)
{
    TProgressWindows windows;
    // Without a maker the calls that create the window and set its progress must still be
    // harmless, so the work needs no check of its own.
    windows.CreateProgressWindow(QStringLiteral("Compressing Mailbox..."));
    windows.SetProgress(50);
    EXPECT_FALSE(windows.CancelRequested());
    EXPECT_EQ(Shown(), nullptr);
}
