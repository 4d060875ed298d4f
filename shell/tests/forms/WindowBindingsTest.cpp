// The windows bound to the controller in a whole start: the splash window of
// the start-up kit, the tray on the controller's commands and animation, the
// frame's minimise, activation and resize, floating help from the tick,
// prompts, the input note, the session end and the file dialogs' gate.
#include "shell/CTrayAnimation.h"
#include "shell/FMain.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FAppTabs.h"
#include "shell/forms/FDefaultMailer.h"
#include "shell/forms/FFileDialogs.h"
#include "shell/forms/FHelpFly.h"
#include "shell/forms/FPopupInfo.h"
#include "shell/forms/FSplashPIM.h"
#include "shell/forms/FStartupKit.h"
#include "shell/forms/FTrayKit.h"
#include "shell/tests/RecordingTargets.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/FrameTestSupport.h"

#include <QAction>
#include <QCursor>
#include <QSystemTrayIcon>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

namespace {

// What the splash window showed right before the event loop.
struct TSplashSeen {
    // The defaults are the opposite of what a normal start should leave, so a run in which the
    // splash is never seen cannot pass by accident.
    bool Made = false;
    bool Visible = true;
    QStringList Lines;
    QString Progress;
    QString Version;
};

// Takes its record in HideApplicationWindow, the last moment of the start at which the splash
// object can still be read. Inside the event loop it is already gone.
class TWatchedKit : public TWindowStartupKit {
public:
    TWatchedKit(TFormUiServices& ui, TSplashSeen& seen) : TWindowStartupKit(ui), FUi(ui), FSeen(seen) {}

    void HideApplicationWindow() override
    {
        // There is no splash when an argument suppresses it; the record then stays untouched and
        // Made remains false.
        if (TFrmSplashPIM* splash = FUi.Splash()) {
            FSeen.Made = true;
            FSeen.Visible = splash->isVisible();
            FSeen.Lines = splash->Memo->toPlainText().split(u'\n');
            FSeen.Progress = splash->ProgressLabel->text();
            FSeen.Version = splash->Label1->text();
            FormsTest::Screenshot(splash, QStringLiteral("splash-at-start"));
        }
        // The base step runs after the reading, so the start goes on as it would without the
        // watcher.
        TWindowStartupKit::HideApplicationWindow();
    }

private:
    // Both are references: the services and the record have to outlive the kit.
    TFormUiServices& FUi;
    TSplashSeen& FSeen;
};

class WindowBindings : public FrameTest {
protected:
    // Runs a whole start with TWatchedKit in place of the plain kit and calls during while the
    // program is up. Controller and frame belong to that run, so values needed afterwards are
    // copied out in the callback.
    int RunWatched(const std::function<void(TFrmMain&, TFrmApp&)>& during, const QStringList& arguments = {})
    {
        return RunFrame(during, arguments, [this](TFormUiServices& ui) -> std::unique_ptr<IStartupKit> {
            return std::make_unique<TWatchedKit>(ui, Seen);
        });
    }

    // Makes another window active, then the frame, as a user switching back.
    static bool Reactivate(TFrmApp& app)
    {
        // Making the frame active when it already is brings no activation, so the focus has to
        // leave it first. This window is gone again on return.
        QWidget other;
        other.show();
        other.activateWindow();
        if (!QTest::qWaitForWindowActive(&other))
            return false;
        app.activateWindow();
        return QTest::qWaitForWindowActive(&app);
    }

    // Kept in the fixture, so it is still readable after the run has ended and the kit is freed.
    // It is not cleared between runs.
    TSplashSeen Seen;
};

// Compares the whole text, including the "&" of the shortcut letter and the dots, and looks at the
// top level of the menu alone. The result is null when nothing matches.
QAction* MenuItem(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

TEST_F(WindowBindings, SplashShowsTheStartAndGoesBeforeTheLoop)
{
    QString version;
    EXPECT_EQ(RunWatched([&](TFrmMain& main, TFrmApp&) {
        // Copied out because the comparison with the splash's label comes after the run, when main
        // can no longer be read.
        version = main.ShortVersion;
        EXPECT_EQ(FormUi->Splash(), nullptr) << "freed before the event loop";
    }), 0);
    ASSERT_TRUE(Seen.Made);
    EXPECT_FALSE(Seen.Visible) << "hidden once loading ended";
    // The lines below are read by index, so a short log must end the test here.
    ASSERT_GE(Seen.Lines.size(), 3);
    EXPECT_EQ(Seen.Lines[0], "Initializing application...");
    EXPECT_EQ(Seen.Lines[1], "Loading settings...") << "the load's progress texts follow";
    // The first text is set before loading starts and must not be logged again when the load's own
    // texts arrive.
    EXPECT_EQ(Seen.Lines.count("Initializing application..."), 1);
    EXPECT_TRUE(Seen.Lines.contains("Loading mailboxes..."));
    // Each progress text goes to both places, so the label has to equal the log's last line.
    EXPECT_EQ(Seen.Progress, Seen.Lines.last());
    EXPECT_EQ(Seen.Version, "v." + version);

    for (const char* argument : {"/nosplash", "-NoSplash"}) {
        // Without the reset, Made would still be true from the run before and the check below
        // would fail.
        Seen = {};
        EXPECT_EQ(RunWatched([](TFrmMain&, TFrmApp&) {}, {QLatin1String(argument)}), 0);
        EXPECT_FALSE(Seen.Made) << argument;
    }
}

TEST_F(WindowBindings, TrayRunsTheControllersCommandsAndAnimation)
{
    bool closed = false;
    {  // the controller's commands are bound for this run only
        // Targets and their binding end with this block; the second run further down relies on
        // finding none.
        TRecordingTargets targets;
        const TBoundRecording boundTargets(targets);
        RunWatched([&](TFrmMain& main, TFrmApp& app) {
            TTrayKit* tray = FormUi->Tray();
            ASSERT_TRUE(tray);
            EXPECT_EQ(tray->TrayIcon.ToolTip(), "Sorla");
            EXPECT_EQ(tray->TrayIcon.IconName(), "TRAYICON_0");
            TTrayMenu* menu = tray->PopupApp();
            menu->PopupAppPopup();
            // Asserts that each item exists before the code below triggers some of them through
            // the same lookup without a null check.
            for (const char* text : {"New &Message...", "&Check Mail", "&View Mail on Server...", "Contacts...",
                                     "&Accounts Setup...", "&Options...", "&Filters...", "E&xit Program"}) {
                QAction* item = MenuItem(menu, QLatin1String(text));
                ASSERT_TRUE(item) << text;
                EXPECT_TRUE(item->isEnabled()) << text;
            }
            targets.Calls.clear(); // the start opened its folder by name
            MenuItem(menu, "&Check Mail")->trigger();
            MenuItem(menu, "New &Message...")->trigger();
            // One list for both clicks checks the order as well, and that neither command was sent
            // twice.
            EXPECT_EQ(targets.Calls, QStringList({"CheckMail()", "Menu(NewMessage|none)"}));

            // The controller's animation shows on the icon; the frame's activation stops new mail.
            EXPECT_FALSE(main.AnimateCheckMail());
            // The step is made by hand, so the icon's picture does not depend on when the timer
            // fires.
            main.TrayAnimation().TimerTick();
            EXPECT_EQ(tray->TrayIcon.IconName(), "TRAYICONCHECK_1");
            main.AnimateNewMail();
            main.TrayAnimation().TimerTick();
            // Just the start of the name is compared, because the check does not rely on which
            // picture of the new-mail series is up.
            EXPECT_TRUE(tray->TrayIcon.IconName().startsWith("TRAYICONNEW_")) << qPrintable(tray->TrayIcon.IconName());
            EXPECT_TRUE(main.TrayAnimation().NewMailIndicator);
            // The frame must really gain the focus here, since it is the activation that ends the
            // new-mail animation and clears its indicator.
            ASSERT_TRUE(Reactivate(app));
            EXPECT_EQ(tray->TrayIcon.IconName(), "TRAYICON_0");
            EXPECT_FALSE(main.TrayAnimation().NewMailAnimating);
            EXPECT_FALSE(main.TrayAnimation().NewMailIndicator);

            // Exit goes to the command's owner, as the menu's does.
            targets.Calls.clear();
            MenuItem(menu, "E&xit Program")->trigger();
            EXPECT_EQ(targets.Calls, QStringList({"Menu(Exit1Click|none)"}));
            // The recording target takes the command without acting on it, so the program has to
            // stay open.
            EXPECT_FALSE(main.Closed());
        });
    }

    // The same menu without targets: commands that need an owner are disabled, while Exit and Hide
    // still work.
    RunWatched([&](TFrmMain& main, TFrmApp&) {
        TTrayMenu* menu = FormUi->Tray()->PopupApp();
        EXPECT_FALSE(MenuItem(menu, "&Check Mail")->isEnabled()) << "no command targets bound";
        EXPECT_TRUE(MenuItem(menu, "E&xit Program")->isEnabled());
        EXPECT_TRUE(menu->HideApplication1->isEnabled());
        MenuItem(menu, "E&xit Program")->trigger();
        // Read inside the run, as the controller is not available after it.
        closed = main.Closed();
    });
    EXPECT_TRUE(closed) << "with no owner of the command the tray's Exit still closes the program";
}

TEST_F(WindowBindings, MinimiseAndHidingWithoutATray)
{
    // The expectations below hold only without a tray; with one, the frame could be hidden instead
    // of minimised.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no tray";
    RunWatched([&](TFrmMain& main, TFrmApp& app) {
        main.Settings.Program.MinToTray = true;
        FormUi->ShowHelpFly();
        TFrmHelpFly* help = FormUi->HelpFly();
        // The help has to be up first, or its disappearing on minimise would prove nothing.
        ASSERT_TRUE(help && help->isVisible());
        app.showMinimized();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !help->isVisible(); })) << "minimising hides the floating help";
        EXPECT_TRUE(app.isVisible()) << "no tray: minimised, never hidden";
        app.showNormal();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return help->isVisible(); }));

        // The close button with "HideForm": to the tray, which here means minimised.
        main.Settings.Program.HideForm = true;
        // While HideForm is set, close() is turned into a minimise: the frame stays visible to the
        // window system and the controller stays open.
        app.close();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return app.isMinimized(); }));
        EXPECT_TRUE(app.isVisible());
        EXPECT_FALSE(main.Closed());
        // Switched off again, because as long as it is set a close just minimises the frame.
        main.Settings.Program.HideForm = false;
    });
}

TEST_F(WindowBindings, FloatingHelpFollowsTheMouseOnTheTick)
{
    // Has to be set before the run, since the start is what reads it.
    HelpFlyAtStart = true;
    RunWatched([&](TFrmMain& main, TFrmApp& app) {
        // The frame is made active before waiting for the help to appear.
        ASSERT_TRUE(Reactivate(app));
        // Shown by the tick once the program runs ("Show on startup" is on by default)...
        ASSERT_TRUE(FormsTest::WaitFor([&] { return FormUi->HelpFly() && FormUi->HelpFly()->isVisible(); }));
        // ... once: not at the next start, and not over the search box.
        EXPECT_FALSE(main.Settings.Program.OnStartHelpFly);
        EXPECT_FALSE(FormUi->HelpFly()->cbShow->isChecked());
        // Turned into screen coordinates, because the frame geometry of the help, a window of its
        // own, is given in those too.
        const QRect searchBox(app.PnlFilter->mapToGlobal(QPoint(0, 0)), app.PnlFilter->size());
        EXPECT_FALSE(FormUi->HelpFly()->frameGeometry().intersects(searchBox));
        // Places the cursor itself instead of sending a move event to the widget. The help text
        // follows a little later, so it is polled.
        QCursor::setPos(app.PC->mapToGlobal(app.PC->rect().center()));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return FormUi->HelpFly()->LblDesc->text().contains("Folder Tabs"); }))
            << qPrintable(FormUi->HelpFly()->LblDesc->text());
        FormsTest::Screenshot(FormUi->HelpFly(), QStringLiteral("help-fly-over-tabs"));
    });
}

TEST_F(WindowBindings, PopupStaysInsideTheFrameAndQuickTip)
{
    RunWatched([&](TFrmMain&, TFrmApp& app) {
        TPopupInfoHost& host = app.PopupInfo();
        // The popup is asked for 250 pixels from the right edge. Narrowing the frame by 100 leaves
        // 150 there, so a wider popup has to move left.
        host.ShowHelpPopupInfo("Title|Some text", app.mapToGlobal(QPoint(app.width() - 250, 100)), false, 200, 200);
        QWidget* popup = host.Popup();
        ASSERT_TRUE(popup && popup->isVisible());
        app.resize(app.width() - 100, app.height());
        // The popup's position counts from the frame's corner, so it can be compared with the
        // frame's width directly.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return popup->x() + popup->width() <= app.width(); }))
            << "moved left to stay inside";
        EXPECT_TRUE(popup->isVisible());
        // The frame is now just 20 pixels higher than the popup, which the status bar shares.
        // Either the popup fits above the bar or it is hidden, and both are accepted.
        app.resize(app.width(), popup->height() + 20);
        EXPECT_TRUE(FormsTest::WaitFor([&] {
            return !popup->isVisible() || popup->y() + popup->height() <= app.height() - app.statusBar()->height();
        })) << "above the status bar, or gone";

        app.resize(800, 600);
        // The earlier popup is taken away first, or it could be mistaken for a tip of the unknown
        // name.
        host.HidePopupInfo();
        app.ShowQuickTip("nothing", true);
        EXPECT_TRUE(!host.Popup() || !host.Popup()->isVisible()) << "no tip of that name";
        // The tip is placed by this box, so the box has to be shown before the tip is asked for.
        app.PnlFilter->show();
        app.ShowQuickTip("focus", true);
        ASSERT_TRUE(host.Popup() && host.Popup()->isVisible());
        // Both sides are in screen coordinates. The expected corner takes the box's left edge and
        // lies one tab bar height below the box's top.
        EXPECT_EQ(host.Popup()->mapToGlobal(QPoint(0, 0)),
                  app.PnlTabBar1->mapToGlobal(QPoint(app.PnlFilter->x(), app.PnlFilter->y() + app.PnlTabBar1->height())))
            << "below the focus box";
        // As wide as the focus box, but inside the frame.
        EXPECT_GE(host.Popup()->width(), app.PnlFilter->width() - 1);
        EXPECT_LE(host.Popup()->x() + host.Popup()->width(), app.width());
        FormsTest::Screenshot(&app, QStringLiteral("frame-quick-tip"));
    });
}

TEST_F(WindowBindings, SilencedQuestionsUseTheProgramsPrompt)
{
    struct Case { const char* button; bool tick; int answer; bool dontAsk; };
    // In both cases Yes is the default answer, so the No case shows that the clicked button
    // decides. The flag is true when the box was ticked, the reverse of askAgain in
    // ShowGenericPrompt.
    const Case cases[] = {{"BtnYes", false, pbYes, false}, {"BtnNo", true, pbNo, true}};
    RunWatched([&](TFrmMain&, TFrmApp&) {
        // Lets questions open as windows for this test; it is set back at the end of the run.
        FormUi->ModalPrompts = true;
        for (const Case& c : cases) {
            QString windowClass;
            FormsTest::WhenModal([&](QWidget* modal) {
                // The class name is noted while the window is open, since it cannot be asked once
                // the question has returned.
                windowClass = QLatin1String(modal->metaObject()->className());
                if (c.tick)
                    QTest::mouseClick(modal->findChild<QCheckBox*>("cbDontAsk"), Qt::LeftButton);
                QTest::mouseClick(modal->findChild<QPushButton*>(c.button), Qt::LeftButton);
            });
            bool dontAsk = false;
            EXPECT_EQ(FormUi->Ask("Make it the default?", TMessageKind::Confirmation, pbYes | pbNo, pbYes, &dontAsk),
                      c.answer) << c.button;
            EXPECT_EQ(dontAsk, c.dontAsk) << c.button;
            EXPECT_EQ(windowClass, "TFrmDefaultMailer");
        }
        FormUi->ModalPrompts = false;
    });
}

// A question for after the frame's first paint (the default-mailer one)
// waits for a dialog that is open, as the first run's import wizard: opened
// inside its wait, it stood over it unpainted.
TEST_F(WindowBindings, AQuestionForAfterTheFirstPaintWaitsForAnOpenDialog)
{
    RunWatched([&](TFrmMain&, TFrmApp& app) {
        QDialog dialog(&app);
        bool ran = false;
        bool ranWhileOpen = false;
        // The timer fires inside dialog.exec(), so the question is handed over while the dialog is
        // certainly open. Started before exec(), the call would meet no open dialog.
        QTimer::singleShot(0, &dialog, [&] {
            FormUi->AfterFramePainted([&] {
                ran = true;
                // Noted at the moment the callback runs; by the time of the check the dialog is
                // closed in any case.
                ranWhileOpen = dialog.isVisible();
            });
            dialog.accept();
        });
        dialog.exec();
        // The callback writes to local variables, so it has to run before this function ends; the
        // wait sees to that as well.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return ran; }, 30000)) << "asked once the dialog went";
        EXPECT_FALSE(ranWhileOpen);
    });
}

// With the frame not (or no longer) shown, as at start-up and at exit, a
// message or a question still reaches the user in a window, not standard output.
TEST_F(WindowBindings, PromptsWithoutAShownFrameStillOpenWindows)
{
    RunWatched([&](TFrmMain&, TFrmApp& app) {
        app.hide();
        FormUi->ModalPrompts = true;
        // Resets the flag however this function is left, also when something below returns early.
        const auto console = qScopeGuard([this] { FormUi->ModalPrompts = false; });
        QString shown;
        FormsTest::WhenModal([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // The text is read before accept(), which ends the box.
                shown = box->text();
                box->accept();
            }
        });
        // Blocks until the action registered above has closed the box, so the text is there on the
        // next line.
        FormUi->ShowMessage(QStringLiteral("Cannot perform backup, directory not set!"), TMessageKind::Error);
        EXPECT_EQ(shown, QStringLiteral("Cannot perform backup, directory not set!"));

        QString windowClass;
        FormsTest::WhenModal([&](QWidget* modal) {
            windowClass = QLatin1String(modal->metaObject()->className());
            QTest::mouseClick(modal->findChild<QPushButton*>("BtnYes"), Qt::LeftButton);
        });
        bool dontAsk = false;
        EXPECT_EQ(FormUi->Ask(QStringLiteral("Make it the default?"), TMessageKind::Confirmation, pbYes | pbNo, pbYes,
                              &dontAsk),
                  pbYes);
        EXPECT_EQ(windowClass, "TFrmDefaultMailer");
    });
}

TEST_F(WindowBindings, InputIsNotedAndTheSessionEndCloses)
{
    bool ended = false;
    RunWatched([&](TFrmMain& main, TFrmApp& app) {
        ASSERT_TRUE(Reactivate(app));
        const qint64 before = main.LastInputMs();
        // The input time counts in milliseconds and the check asks for a strictly later one, so a
        // pause has to separate the two readings.
        QThread::msleep(5);
        QTest::keyClick(&app, Qt::Key_Shift);
        EXPECT_GT(main.LastInputMs(), before) << "a key is input";
        const qint64 afterKey = main.LastInputMs();
        QThread::msleep(5);
        QTest::mouseMove(app.PC, app.PC->rect().center());
        // The second move ends 5 pixels away from the first, so the position changes even if the
        // pointer already stood in the centre.
        QTest::mouseMove(app.PC, app.PC->rect().center() + QPoint(5, 0));
        EXPECT_GT(main.LastInputMs(), afterKey) << "a mouse move is input";

        // EndSession closes the program before it returns, which is why Closed() can be checked on
        // the next line.
        ended = FormUi->EndSession();
        EXPECT_TRUE(main.Closed()) << "the logout ran the close";
    });
    EXPECT_TRUE(ended) << "the session may end";
}

TEST_F(WindowBindings, FileDialogsHoldTheEventTick)
{
    // A null Title or FirstFilter means that the setup leaves the dialog's own value alone. A null
    // FileName skips that check, whereas an empty one expects an empty field.
    struct Case {
        void (*Setup)(QFileDialog*);
        QFileDialog::AcceptMode Mode;
        const char* Title;
        const char* FileName;
        const char* FirstFilter;
        const char* ThirdFilter = nullptr;
    };
    const Case cases[] = {
        {SetupSaveMessageDialog, QFileDialog::AcceptSave, "Save Message", "MailMessage", "E-mail message (*.eml)",
         "HTML file (*.html *.htm)"},
        {SetupExportCalendarDialog, QFileDialog::AcceptSave, "Export Calendar", "My Calendar", "iCalendar (*.ics)"},
        {SetupExportTasksDialog, QFileDialog::AcceptSave, "Export Tasks", "My Tasks", "iCalendar (*.ics)"},
        {SetupExportCsvDialog, QFileDialog::AcceptSave, "Export CSV Address Book", "Address.csv", nullptr},
        {SetupExportLdifDialog, QFileDialog::AcceptSave, "Export LDIF Address Book", "Address.ldif", nullptr},
        {SetupExportHtmlAddressDialog, QFileDialog::AcceptSave, "Export HTML Address Book", nullptr, nullptr},
        {SetupSaveFolderDialog, QFileDialog::AcceptSave, nullptr, "Folder", nullptr},
        {SetupOpenMessageDialog, QFileDialog::AcceptOpen, "Open Message", "", "E-mail message (*.eml)"},
        {SetupAttachFileDialog, QFileDialog::AcceptOpen, "Attach File", "", "All files (*.*)"},
    };
    RunWatched([&](TFrmMain& main, TFrmApp&) {
        // With the timer stopped, the tick count changes through the direct call below and not by
        // chance in between.
        main.TimerEvents()->stop();
        for (const Case& c : cases) {
            QFileDialog dialog;
            // Markers set before the setup: "untouched" and "Kept (*.k)" must survive where the
            // case names no title or filter.
            dialog.setWindowTitle("untouched");
            dialog.setNameFilter("Kept (*.k)");
            c.Setup(&dialog);
            // The checks on labels and on the name field look for Qt's own widgets, which a native
            // dialog would not have.
            EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog.acceptMode(), c.Mode);
            EXPECT_EQ(dialog.labelText(QFileDialog::Accept), c.Mode == QFileDialog::AcceptSave ? "&Save" : "&Open");
            EXPECT_EQ(dialog.windowTitle(), c.Title ? QLatin1String(c.Title) : QLatin1String("untouched"));
            EXPECT_EQ(dialog.nameFilters().first(), c.FirstFilter ? QLatin1String(c.FirstFilter) : QLatin1String("Kept (*.k)"))
                << "the patterns show once";
            if (c.ThirdFilter) {
                // value() gives an empty string if there are fewer than three filters, so the
                // comparison fails without reading past the end.
                EXPECT_EQ(dialog.nameFilters().value(2), QLatin1String(c.ThirdFilter));
            }
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                if (label->isVisibleTo(&dialog) && label->text().contains(u'&')) {
                    // In a QLabel the "&" marks a shortcut letter only if the label has a buddy;
                    // otherwise the character itself is painted.
                    EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString() << ": the & shows as text";
                }
            if (c.FileName) {
                // This is the object name Qt gives the name field of its own file dialog.
                const auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
                ASSERT_TRUE(name);
                EXPECT_EQ(name->text(), QLatin1String(c.FileName)) << c.Title;
            }

            EXPECT_FALSE(main.FileDialogOpen);
            dialog.show();
            EXPECT_TRUE(main.FileDialogOpen) << c.Title;
            const quint32 ticks = main.TickCount;
            // Calls the tick directly while the dialog is open: the count must stay as it was, so
            // the open dialog holds back the work and not just the timer.
            main.TimerEventsTimer();
            EXPECT_EQ(main.TickCount, ticks) << "no tick while a file dialog is open";
            dialog.hide();
            EXPECT_FALSE(main.FileDialogOpen);
        }

        // Two open dialogs: the gate holds until the last goes.
        QFileDialog first, second;
        // With two dialogs open, a plain flag cleared by the first one to hide would release the
        // tick too early.
        SetupOpenMessageDialog(&first);
        SetupAttachFileDialog(&second);
        first.show();
        second.show();
        first.hide();
        EXPECT_TRUE(main.FileDialogOpen);
        // This dialog goes by close() and the other by hide(); both ways have to give up their
        // hold.
        second.close();
        EXPECT_FALSE(main.FileDialogOpen);
    });
}
