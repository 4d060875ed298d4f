// The frame's small windows in the running program: the about box from the
// Help menu, the progress window by F12 and the frame's progress bar, "Select
// User" by "Change User...".
#include "shell/tests/forms/FrameTestSupport.h"
#include "FileSubmenu.h"

#include "PeerMaildir.h"

#include "app/automation/CAutomationBindings.h"
#include "app/shell/CFrameCommandBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "app/mail/CNetworkBindings.h"
#include "app/shell/CProgressWindowBindings.h"
#include "mail/transport/FError.h"
#include "mail/transport/forms/FErrorForm.h"
#include "shell/IProgressTasks.h"
#include "shell/forms/FAppDock.h"
#include "shell/forms/FAppViewer.h"
#include "foundation/CVersionInfo.h"
#include "shell/forms/FAboutPIM.h"
#include "shell/forms/FTavoConsole.h"
#include "shell/forms/FTavoConsoleHost.h"
#include "shell/forms/FUser.h"
#include "shell/forms/FProgress.h"
#include "shell/forms/FWizardPIM.h"
#include "foundation/CIniFile32.h"
#include <QLineEdit>
#include "mail/model/CMailbox.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CmsMessage.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppToolbars.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QBuffer>
#include <QProcess>
#include <QProgressBar>
#include <QLabel>
#include <QMenu>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// Stores n short messages in mailbox, every other one marked deleted.
void StoreNotes(TtwMailbox* mailbox, int n)
{
    // Counts from 1, so the even notes are the deleted ones: 10000 messages give 5000 marked and
    // 5000 unmarked.
    for (int i = 1; i <= n; ++i) {
        QByteArray text = "From: s@example.org\r\nSubject: Note " + QByteArray::number(i) + "\r\nMessage-ID: <n"
                          + QByteArray::number(i) + "@example.org>\r\n\r\nHi\r\n";
        // The buffer reads text in place without copying it, so text has to live until the message
        // is loaded.
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        TmsMessage message;
        message.LoadFromStream(buffer);
        if (TIndexItem* item = mailbox->AddMessage(&message, false, false))
            item->Deleted = i % 2 == 0;
    }
    // The Deleted marks are set after AddMessage, so the index is saved once the loop is done;
    // saving per message would write it n times.
    mailbox->SaveIndex();
}

// How many messages Python's mbox reader finds in the file.
int MboxCount(const QString& path)
{
    // An outside reader counts what really stands in the file, whatever the program's own index
    // says. The path goes in as an argument, so it needs no quoting inside the script.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import mailbox, sys; print(len(mailbox.mbox(sys.argv[1])))"), path});
    python.waitForFinished(60000);
    // If Python does not start or fails, the output is empty and the result is 0, which fails a
    // caller that expects messages.
    return python.readAllStandardOutput().trimmed().toInt();
}

} // namespace

// Starts the frame with the units that own its small windows and gives the tests access to them. A
// test drives the frame by keys, clicks and menu items, then looks at the window through Progress,
// the running check through Network, or the modal window through an armed handler. The units exist
// only after RunProgram has started the frame, and all but Automation are gone again when it
// returns.
class ToolWindows : public FrameTest {
protected:
    // The program with the network, mail windows' and frame commands' units bound as main() binds them.
    void RunProgram(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               Network = std::make_unique<TNetworkBindings>();
                               MailUi = std::make_unique<TMailUiBindings>(ui);
                               Automation = std::make_unique<TAutomationBindings>(ui);
                               // Commands takes the automation unit by reference. Automation is
                               // built for that and is not bound itself; it is not reset with the
                               // others, so it outlasts Commands.
                               Commands = std::make_unique<TFrameCommandBindings>(ui, *Automation);
                               Progress = std::make_unique<TProgressWindowBindings>(ui);
                               AlsoBind = [this](TFrmMain* main) {
                                   // Called before the test for null, because the store hosts must
                                   // hear of the end of the run as well as of its start.
                                   StoreHosts.Bind(main);
                                   if (main) {
                                       Network->Bind(main);
                                       MailUi->Bind(main);
                                       Commands->Bind(main);
                                       Progress->Bind(main);
                                       return;
                                   }
                                   // Taken down in the reverse order of their making.
                                   Progress.reset();
                                   Commands.reset();
                                   MailUi.reset();
                                   Network.reset();
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // Automation stands before Commands, so that destruction from the last member to the first
    // also removes Commands before the unit it refers to.
    std::unique_ptr<TNetworkBindings> Network;
    std::unique_ptr<TMailUiBindings> MailUi;
    std::unique_ptr<TAutomationBindings> Automation;
    std::unique_ptr<TFrameCommandBindings> Commands;
    std::unique_ptr<TProgressWindowBindings> Progress;
    TStoreHostBindings StoreHosts;
};

TEST_F(ToolWindows, HelpAboutShowsTheVersionAndAClickClosesIt)
{
    RunProgram([&](TFrmMain&, TFrmApp& app) {
        // Turns null when the box is deleted, so the wait below asks for more than a hidden
        // window.
        QPointer<TFrmAboutP> shown;
        QString version;
        FormsTest::WhenModal([&](QWidget* modal) {
            shown = qobject_cast<TFrmAboutP*>(modal);
            ASSERT_NE(shown, nullptr);
            // The window has to be on screen before the picture is taken and the click is sent.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
            version = shown->LblVersion->text();
            FormsTest::Screenshot(shown, "about-box-program");
            QTest::mouseClick(shown->Image, Qt::LeftButton, {}, QPoint(50, 50));
        });
        RunMenuItem(app, Qt::Key_H, QStringLiteral("Help1"), QStringLiteral("About1"));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !version.isEmpty() && !shown; }));
        EXPECT_EQ(version, TtwVersionInfo().GetValue(QStringLiteral("FileVersion")));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the click closed the box";
    });
}

TEST_F(ToolWindows, F12AndTheProgressBarShowTheProgressWindow)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        auto* tasks = dynamic_cast<TFrmErrors*>(ProgressTasks());
        ASSERT_NE(tasks, nullptr);
        // The row has no worker behind it, so it stays until the test ends it and nothing changes
        // it in between.
        const int row = tasks->AddTask(QStringLiteral("Checking Home"), nullptr);
        tasks->UpdateTask(row, QStringLiteral("Checking Home"), QStringLiteral("Receiving"), 40);
        QTest::keyClick(&app, Qt::Key_F12);
        // Asked for after the key, because there may be no window until it is first shown.
        TFrmErrorsForm* window = Progress->Window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); }));
        EXPECT_EQ(window->parentWidget(), app.PnlBottom) << "docked under the views";
        EXPECT_EQ(window->Grid->model()->rowCount(), 1);
        FormsTest::Screenshot(&app, "progress-window-program");

        QTest::keyClick(&app, Qt::Key_F12);
        EXPECT_FALSE(window->isVisible()) << "the menu item's key hides a shown window";

        // The bar's right-click menu: Cancel while the row runs; its last item shows the window.
        app.ProgressBar1->customContextMenuRequested(QPoint(5, 5));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return app.PopupProgress->isVisible(); }));
        // The row is still running at this point, which is what makes Cancel available.
        EXPECT_TRUE(app.PopupProgress->findChild<QAction*>(QStringLiteral("Cancel1"))->isEnabled());
        EXPECT_FALSE(app.PopupProgress->findChild<QAction*>(QStringLiteral("DisconnectModem1"))->isVisible());
        app.PopupProgress->setActiveAction(app.PopupProgress->findChild<QAction*>(QStringLiteral("Viewprogressmessages1")));
        QTest::keyClick(app.PopupProgress, Qt::Key_Return);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); })) << "View progress messages shows it";
        window->HideProgressWindow();

        // Clicked twice to show the difference from F12: the key toggles the window, the bar
        // leaves a shown one alone.
        QTest::mouseClick(app.ProgressBar1, Qt::LeftButton);
        EXPECT_TRUE(window->isVisible()) << "the progress bar only shows it";
        QTest::mouseClick(app.ProgressBar1, Qt::LeftButton);
        EXPECT_TRUE(window->isVisible());
        tasks->EndTask(row);
        // The count is 1 both with the task and without it, so only the empty texts in the loop
        // below prove that the row has gone.
        ASSERT_EQ(window->Grid->model()->rowCount(), 1) << "one empty body row stays";
        for (int column = 0; column < 3; ++column)
            EXPECT_TRUE(window->Grid->model()->index(0, column).data().toString().isEmpty()) << column;
        // The next click aims at the middle of this rectangle, so an invalid one would send it to
        // the wrong place.
        EXPECT_TRUE(window->Grid->visualRect(window->Grid->model()->index(0, 0)).isValid());
        QTest::mouseClick(window->Grid->viewport(), Qt::LeftButton, {},
                          window->Grid->visualRect(window->Grid->model()->index(0, 0)).center());
        QTest::mouseClick(window->BtnStop, Qt::LeftButton);
        EXPECT_EQ(window->Grid->model()->rowCount(), 1) << "Stop on the empty row does nothing";

        // Another skin reaches the shown window when the frame applies its colours.
        main.Settings.Skin.TextColour(63 - 42) = 0x123456;
        app.InitColours();
        // The lowest byte of the colour number is red: 0x123456 has red 56, green 34 and blue 12,
        // and the style sheet writes it as #563412.
        EXPECT_TRUE(window->styleSheet().contains(QStringLiteral("#563412"))) << window->styleSheet().toStdString();

        // A check that ended in error, without ErrorsToFront: the Log page, window left as it is.
        window->HideProgressWindow();
        tasks->OnShowErrorLog(false);
        // The page is switched while the window is hidden, and the switch must not bring it up.
        EXPECT_EQ(window->PC->currentWidget(), window->HTMLErrors);
        EXPECT_FALSE(window->isVisible());
    });
}

// A real check shows in the docked window: its row comes, then goes when the check ends.
TEST_F(ToolWindows, ACheckOnThePeerAddsItsRowAndEndsIt)
{
    TPeerMaildir server;
    // The number is padded to five digits, so each message gets its own file name: 1 gives
    // "1910000001.M1P1.rows" and 30 gives "1910000030.M1P1.rows".
    for (int n = 1; n <= 30; ++n)
        server.Put(QStringLiteral("19100%1.M1P1.rows").arg(n, 5, 10, QLatin1Char('0')),
                   QStringLiteral("From: s@example.org\r\nSubject: row %1\r\n\r\nbody %1\r\n").arg(n).toLatin1());
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        // An ASSERT inside the helper would leave only the helper; this wrapper ends the test body
        // as well.
        ASSERT_NO_FATAL_FAILURE(UsePeerAccountOnly(main));
        QTest::keyClick(&app, Qt::Key_F12);
        TFrmErrorsForm* window = Progress->Window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); }));
        int most = 0;
        // Counts rows with a caption, because the grid keeps one empty row when nothing runs and
        // rowCount() would be 1 either way.
        const auto captions = [window] {
            int count = 0;
            for (int row = 0; row < window->Grid->model()->rowCount(); ++row)
                count += window->Grid->model()->index(row, 0).data().toString().isEmpty() ? 0 : 1;
            return count;
        };
        // The row may come and go between two looks from outside, so the highest count is taken at
        // each reset of the model.
        const QMetaObject::Connection watch = QObject::connect(window->Grid->model(), &QAbstractItemModel::modelReset,
                                                               window, [&] { most = std::max(most, captions()); });
        // The work goes on after this call returns, so the wait below has to keep events running
        // until the check is over.
        Network->MailCheck.CheckMail(QStringLiteral("Home"), false);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !Network->MailCheck.Running(); }, 60000))
            << main.ProgressLog.join(u'\n').toStdString();
        // The handler refers to most and captions, so it is cut off before these locals go out of
        // scope.
        QObject::disconnect(watch);
        // One row for the whole check, not one for each of the 30 messages.
        EXPECT_EQ(most, 1) << "the check had its row";
        EXPECT_EQ(captions(), 0) << "and the row went when it ended";
        EXPECT_EQ(window->Grid->model()->rowCount(), 1) << "leaving the empty body row";
        EXPECT_TRUE(server.Files().isEmpty()) << "every message was fetched";
    });
}

TEST_F(ToolWindows, CtrlF12ShowsTheEmailConsoleAndEscapeClosesIt)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        ASSERT_NE(app.Console, nullptr);
        QTest::keyClick(&app, Qt::Key_F12, Qt::ControlModifier);
        // The host may have no window yet, so it is asked again on each try and tested for null
        // first.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return app.Console->Console() && app.Console->Console()->isVisible(); }));
        QPointer<TFrmTavoConsoleW> console = app.Console->Console();
        EXPECT_TRUE(app.Menus->Action(QStringLiteral("ShowTavoConsole1"))->isChecked());
        FormsTest::Screenshot(console, "console-program");
        // Options applied while it shows: its extra buttons follow.
        const bool extra = main.Settings.Program.TavoConsoleExtraButtons;
        // Flipped from whatever value is set, so the check holds with either default.
        main.Settings.Program.TavoConsoleExtraButtons = !extra;
        // Changing the field alone tells nobody; the open console hears of it through this signal.
        Q_EMIT app.SettingsApplied();
        EXPECT_EQ(console->BtnCheckNow->isVisible(), !extra);
        QTest::keyClick(console, Qt::Key_Escape);
        // Passes whether Escape deletes the window or only hides it.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !console || !console->isVisible(); })) << "Esc closes it";
    });
}

// Network work in the running program: the row's progress shows in the
// frame's bar, the cancel button stands where the check button was, Shift+F4 stops the work, the progress window asked for
// while online comes and goes with it; Ctrl+Shift+F12 flips the online switch.
TEST_F(ToolWindows, BusyWorkShowsCancelAndShiftF4StopsIt)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        // Makes the progress window come up with the work and go with it; both are checked below.
        main.Settings.Program.ErrorsWhileOnline = true;
        auto* tasks = dynamic_cast<TFrmErrors*>(ProgressTasks());
        ASSERT_NE(tasks, nullptr);
        // Buttons 1 and 2 take turns: check is visible while the frame is idle, cancel while a
        // task runs.
        QToolButton* check = app.Toolbars->WinButton(1);
        QToolButton* cancel = app.Toolbars->WinButton(2);
        ASSERT_TRUE(check->isVisible());
        EXPECT_FALSE(cancel->isVisible());

        const int row = tasks->AddTask(QStringLiteral("Checking Home"), nullptr);
        tasks->UpdateTask(row, QStringLiteral("Checking Home"), QStringLiteral("Receiving"), 40);
        EXPECT_EQ(app.ProgressBar1->Value(), 40) << "the row's progress reaches the frame's bar";
        EXPECT_EQ(app.ProgressBar1->Caption(), QStringLiteral("40%"));
        EXPECT_FALSE(check->isVisible());
        EXPECT_TRUE(cancel->isVisible());
        // Asks for the window anew each time, since it may not exist before the work has started.
        const auto windowShown = [&] { return Progress->Window() && Progress->Window()->isVisible(); };
        EXPECT_TRUE(FormsTest::WaitFor(windowShown));
        FormsTest::Screenshot(&app, "busy-frame-program");

        QTest::keyClick(&app, Qt::Key_F4, Qt::ShiftModifier);
        // The result is kept and a row that is still running is cancelled before the ASSERT. The
        // ASSERT leaves the test at once, and the frame would otherwise have to close while busy.
        const bool ended = FormsTest::WaitFor([&] { return !tasks->Busy(); });
        if (!ended)
            tasks->CancelAllTasks();
        ASSERT_TRUE(ended) << "Shift+F4 ends the row without a worker";
        EXPECT_TRUE(check->isVisible());
        EXPECT_FALSE(cancel->isVisible());
        EXPECT_FALSE(windowShown()) << "the work had opened it";

        QAction* online = app.Menus->Action(QStringLiteral("MenuOnline"));
        // The checks compare with the starting state instead of a fixed one: the key must give its
        // opposite and the toolbar button must bring it back.
        const bool first = main.Settings.Program.OnLine;
        EXPECT_EQ(online->isChecked(), first);
        QTest::keyClick(&app, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_NE(main.Settings.Program.OnLine, first);
        EXPECT_EQ(online->isChecked(), !first);
        QTest::mouseClick(app.Toolbars->WinButton(16), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(main.Settings.Program.OnLine, first) << "the toolbar's online button";
        EXPECT_EQ(online->isChecked(), first);
    });
}

TEST_F(ToolWindows, ChangeUserShowsTheProfilesAndCancelKeepsTheProgram)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        QStringList shown;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmUser*>(modal);
            ASSERT_NE(dialog, nullptr);
            // The names are copied while the dialog is open, as the comparison comes after it has
            // closed.
            for (int i = 0; i < dialog->cbUsers->count(); ++i)
                shown << dialog->cbUsers->itemText(i);
            QTest::mouseClick(dialog->BtnCancel, Qt::LeftButton);
        });
        RunMenuItem(app, Qt::Key_F, QStringLiteral("File1"), QStringLiteral("MenuChangeUser"));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !shown.isEmpty(); }));
        EXPECT_EQ(shown, QStringList{QStringLiteral("<default user>")});
        EXPECT_FALSE(main.Closing) << "a cancelled choice keeps the program";
    });
}

TEST_F(ToolWindows, CancelMidwayStopsCompactingAndKeepsEveryMessage)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        // Large enough that the work is still going when the poll clicks. Half of the messages are
        // marked deleted, so the compaction has something to remove.
        StoreNotes(in, 10000);
        const QString file = in->GetPath(true) + QStringLiteral(".mbx");
        // Opened first so that the menu command below has In to work on.
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        // Clicks Cancel once the bar passed a fifth, while the work runs.
        QPointer<TFrmProgress> shown;
        // Stays -1 if the click never happens, which then fails the check for at least 20.
        int cancelledAt = -1;
        // Shared, and captured by the function itself, so that each run can schedule the next one.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&, poll] {
            if (auto* modal = qobject_cast<TFrmProgress*>(QApplication::activeModalWidget()))
                shown = modal;
            // The window is remembered once seen, and the test acts on the first value at or past
            // 20, however far the bar jumped.
            if (shown && shown->ProgressBar->value() >= 20) {
                cancelledAt = shown->ProgressBar->value();
                FormsTest::Screenshot(shown, QStringLiteral("compaction-progress"));
                QTest::mouseClick(shown->BtnCancel, Qt::LeftButton);
                // Leaves without setting the timer again, so Cancel is clicked only once.
                return;
            }
            QTimer::singleShot(1, *poll);
        };
        // Set before the command, which does not return until the work is over; the poll runs from
        // the events handled in the meantime.
        QTimer::singleShot(0, *poll);
        ExecuteInternalCommand(QStringLiteral("menu/compress"), {});
        // The poll holds itself: let go, or it outlives the test.
        *poll = nullptr;
        EXPECT_GE(cancelledAt, 20);
        EXPECT_LT(cancelledAt, 100) << "the click came before the end";
        EXPECT_FALSE(shown) << "the window went with the work";
        // The count still includes the 5000 messages marked deleted, so nothing was dropped from
        // the file before the cancel took hold.
        EXPECT_EQ(MboxCount(file), 10000) << "a cancelled compaction leaves the file whole";
        EXPECT_EQ(in->Items.size(), 10000);
    });
}

TEST_F(ToolWindows, AFirstRunShowsTheSetupWizardAndFinishWritesTheAccount)
{
    bool wizardShown = false;
    // Armed before the frame starts, because the wizard comes up during the start and there is no
    // later moment to reach it.
    FormsTest::WhenModal([&](QWidget* modal) {
        auto* wizard = qobject_cast<TFrmSetupWizardPIM*>(modal);
        ASSERT_NE(wizard, nullptr);
        wizardShown = true;
        QTest::keyClicks(wizard->EditEmail, QStringLiteral("tom@example.org"));
        QTest::mouseClick(wizard->BtnFinish, Qt::LeftButton);
    });
    // RunFrame is called directly, since ModalPrompts has to be on before the start; once the
    // frame is up it is turned off again.
    EXPECT_EQ(RunFrame([&](TFrmMain&, TFrmApp&) { FormUi->ModalPrompts = false; }, {},
                       [](TFormUiServices& ui) {
                           // Offscreen the wizard stays away unless asked for, as a person would see it.
                           ui.ModalPrompts = true;
                           return std::unique_ptr<IStartupKit>();
                       }),
              0);
    EXPECT_TRUE(wizardShown);
    // Read after the program has ended, so this is what really reached the disk.
    TIniFile32 accounts(Data + QStringLiteral("accounts.ini"));
    EXPECT_EQ(accounts.ReadString(QStringLiteral("My Account"), QStringLiteral("Email"), QString()),
              QStringLiteral("tom@example.org"));
    EXPECT_EQ(accounts.ReadString(QStringLiteral("My Account"), QStringLiteral("POPServer"), QString()),
              QStringLiteral("mail.example.org"));
}
