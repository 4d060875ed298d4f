// The progress window on the frame: the registry's rows with their bars, Stop,
// the log page with Copy and Save, docking under the views and floating.
#include "shell/tests/forms/FrameTestSupport.h"

#include "foundation/CIniFile32.h"
#include "mail/transport/CTaskTableModel.h"
#include "mail/transport/FError.h"
#include "mail/transport/forms/FErrorForm.h"
#include "shell/CNetworkLog.h"
#include "shell/INetworkHost.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FWindowKit.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppSplitter.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/PageAnswers.h"

#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// The log page's viewer needs these before the application object exists.
const bool kViewerReady = [] {
    // A namespace-scope constant is initialised before main runs, which puts these calls ahead of
    // the application object.
    RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

// Counts the Cancel calls and does nothing else. A cancelled task therefore stays listed until the
// test itself calls EndTask, which leaves time to look at its status.
class TFakeWorker : public ITaskWorker {
public:
    void Cancel() override { ++Cancels; }
    int Cancels = 0;
};

// Gives an empty string while the page has no text to offer, so a WaitFor around it simply polls
// again.
QString PageText(THtmlOverviewViewer* viewer)
{
    return FormsTest::PagePlainText(*viewer).value_or(QString());
}

} // namespace

class ProgressWindow : public FrameTest {
protected:
    // A fixture member, so it outlives the registry and the form that are built on it inside the
    // frame's callback.
    TQuietNetworkHost Host;
};

TEST_F(ProgressWindow, RowsBarsStopDockingAndEscape)
{
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        TFrmErrors tasks(Host);
        TFrmErrorsForm form(tasks, Host.NetworkLog(), app, main.PositionFile());
        form.InitSkin(main.Settings.Skin);
        // The workers live on the stack and are handed over by address, so the registry must not
        // delete them.
        TFakeWorker first, middle, last;
        const int a = tasks.AddTask(QStringLiteral("Checking Home"), &first);
        const int b = tasks.AddTask(QStringLiteral("Sending"), &middle);
        const int c = tasks.AddTask(QStringLiteral("Checking Work"), &last);
        tasks.UpdateTask(a, QStringLiteral("Checking Home"), QStringLiteral("Receiving 3 of 10"), 30);
        tasks.UpdateTask(c, QStringLiteral("Checking Work"), QStringLiteral("Connecting"), 75);
        // Ending the middle task rather than the last makes the row below it move up: "Checking
        // Work" goes from row 2 to row 1.
        tasks.EndTask(b);
        const QAbstractItemModel* grid = form.Grid->model();
        ASSERT_EQ(grid->rowCount(), 2) << "the ended middle row is gone";
        EXPECT_EQ(grid->index(0, 0).data().toString(), "Checking Home");
        EXPECT_EQ(grid->index(1, 0).data().toString(), "Checking Work");
        // Column 1 answers in two roles: Qt::UserRole carries the number for the bar, and the
        // display role carries the text, such as 75 shown as "75%".
        EXPECT_EQ(grid->index(0, 1).data(Qt::UserRole).toInt(), 30);
        EXPECT_EQ(grid->index(1, 1).data().toString(), "75%");
        EXPECT_EQ(form.Grid->columnWidth(0), 190);
        EXPECT_EQ(form.Grid->columnWidth(1), 78);
        EXPECT_EQ(form.Grid->rowHeight(0), 18);
        EXPECT_TRUE(form.Grid->horizontalHeader()->isHidden());

        // Docked into a low frame (its least height may be above 300): a third of it.
        app.resize(640, 300);
        // A third of the height is expected for a low frame. If the frame's least height pushed it
        // to 400 or more, the check below would not apply, so the test stops here.
        ASSERT_LT(app.height(), 400);
        form.ShowProgressWindow();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return form.isVisible(); }));
        EXPECT_EQ(form.parentWidget(), app.PnlBottom);
        EXPECT_EQ(app.PnlBottom->height(), app.height() / 3);
        EXPECT_TRUE(app.SplitterBottom->isVisible());
        EXPECT_TRUE(app.Menus->Action(QStringLiteral("ProgressMessages1"))->isChecked());
        EXPECT_TRUE(form.BtnStop->isVisible()) << "Stop on the Progress page";
        EXPECT_FALSE(form.BtnCopy->isVisible());
        FormsTest::Screenshot(&app, "progress-window");

        // Stop on the second row stops that worker.
        const QRect second = form.Grid->visualRect(grid->index(1, 0));
        // visualRect answers in viewport coordinates, so the click goes to the viewport and not to
        // the grid around it. It makes row 1 the current one for Stop.
        QTest::mouseClick(form.Grid->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseClick(form.BtnStop, Qt::LeftButton);
        // Row 1 shows the third task, because the second has ended. Taking the row number for a
        // task id would reach the wrong task, which this pair of checks would reveal.
        EXPECT_EQ(last.Cancels, 1);
        EXPECT_EQ(first.Cancels, 0);
        // Cancelling is a request: the task stays in the registry with this status until EndTask.
        // Its id still finds it in Tasks() after the middle task has ended.
        EXPECT_EQ(tasks.Tasks()[size_t(c)]->Status, "Stopping...");

        // The key is sent to the grid, so this also shows that Esc works from inside the window.
        // Hiding takes the bottom panel and the menu's check mark along.
        QTest::keyClick(form.Grid, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible()) << "Esc hides the window";
        EXPECT_FALSE(app.PnlBottom->isVisible());
        EXPECT_FALSE(app.Menus->Action(QStringLiteral("ProgressMessages1"))->isChecked());
        // The window is hidden by now, yet the model still has to follow the registry.
        tasks.EndTask(a);
        tasks.EndTask(c);
        ASSERT_EQ(grid->rowCount(), 1) << "one empty body row";
        EXPECT_TRUE(grid->index(0, 0).data().toString().isEmpty());
        // An invalid value means no bar, whereas 0 would be a percentage like any other.
        EXPECT_FALSE(grid->index(0, 1).data(Qt::UserRole).isValid()) << "no bar on the empty row";
    });
}

TEST_F(ProgressWindow, FloatingRestoresItsPlace)
{
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        TFrmErrors tasks(Host);
        TFrmErrorsForm form(tasks, Host.NetworkLog(), app, main.PositionFile());
        form.ShowProgressWindow();
        // The same action switches both ways: here from docked to floating, and at the end of the
        // test back into the bottom panel.
        form.MenuDocked->trigger();
        ASSERT_FALSE(form.Docked());
        EXPECT_EQ(form.parentWidget(), nullptr);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.PnlMiniTitle->isVisible()) << "the title strip of a floating window";
        EXPECT_FALSE(form.BtnClose2->isVisible());
        EXPECT_FALSE(app.PnlBottom->isVisible());
        // Closing has to record this geometry. The window is then resized while hidden, so a later
        // size of 400 by 180 can come from the recorded place and not from what the widget
        // happened to keep.
        form.setGeometry(120, 90, 400, 180);
        QTest::mouseClick(form.BtnClose, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        form.setGeometry(0, 0, 200, 100);
        form.ShowProgressWindow();
        EXPECT_EQ(form.size(), QSize(400, 180)) << "\"ErrorWindow\" came back";
        FormsTest::Screenshot(&form, "progress-window-floating");
        form.MenuDocked->trigger();
        EXPECT_EQ(form.parentWidget(), app.PnlBottom);
    });
}

TEST_F(ProgressWindow, LogPageShowsTextCopiesAndSaves)
{
    // LogText escapes the outside text while the paragraph tags around it stay markup. The page
    // therefore shows the tag characters themselves and no bold text.
    Host.Log << QStringLiteral("<p>first line</p>") << QStringLiteral("<p>") + LogText("<b>R&D</b>") + "</p>";
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        TFrmErrors tasks(Host);
        TFrmErrorsForm form(tasks, Host.NetworkLog(), app, main.PositionFile());
        form.ShowErrorLog(false);
        EXPECT_EQ(form.PC->currentWidget(), form.HTMLErrors);
        EXPECT_FALSE(form.isVisible()) << "without ErrorsToFront the window stays hidden";
        form.ShowProgressWindow();
        EXPECT_TRUE(form.BtnCopy->isVisible() && form.BtnSave->isVisible());
        EXPECT_FALSE(form.BtnStop->isVisible());
        // The page loads on its own time, so its text is polled for up to 20 seconds.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return PageText(form.HTMLErrors).contains("R&D"); }, 20000));
        EXPECT_TRUE(PageText(form.HTMLErrors).contains("<b>R&D</b>")) << "outside text shows as text";

        // Emptied first, so that text left from before cannot satisfy the wait. The copy is
        // awaited because it need not be finished when the click returns.
        QApplication::clipboard()->clear();
        QTest::mouseClick(form.BtnCopy, Qt::LeftButton);
        EXPECT_TRUE(FormsTest::WaitFor([] { return QApplication::clipboard()->text().contains("first line"); }));
        EXPECT_TRUE(QApplication::clipboard()->text().contains("<b>R&D</b>")) << "the whole log";

        const QString file = Root() + QStringLiteral("/log.html");
        // Answers in place of the file dialog, which would otherwise wait for a user.
        form.AskSaveFileName = [&] { return file; };
        QTest::mouseClick(form.BtnSave, Qt::LeftButton);
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // Save writes the log's HTML source, with the escapes intact and CRLF after each entry,
        // while Copy above gave the text as the page shows it.
        EXPECT_EQ(saved.readAll(), "<p>first line</p>\r\n<p>&lt;b&gt;R&amp;D&lt;/b&gt;</p>\r\n");
        FormsTest::Screenshot(&app, "progress-window-log");
    });
}
