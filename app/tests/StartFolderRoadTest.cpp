// Which folder or view the whole program shows at start, and a folder opened
// by name or by a search over whatever the frame showed before: the frame's
// view, the list and the tree's chosen row agree.
#include "FindWidget.h"
#include "StoredMessages.h"
#include "WholeProgramTest.h"

#include "app/mail/CMailUiBindings.h"
#include "automation/forms/FFind.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CViewPages.h"
#include "shell/ICommandTargets.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppTabs.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>

namespace {

// Starts the whole program several times over one data folder and checks that the frame's view,
// the controller's shown mailbox and the folder tree's chosen row fit together. The tests first
// call FileMessages, a run of its own that fills In and Sent, then write sorla.ini where the start
// folder matters, and only then start the run they check. Each run reads the settings as it
// starts, so a setting has to be on disk before RunProgram is called. Inside a run the tests act
// through menus, keys, tabs and tree rows and wait for the list to follow.
class StartFolderRoad : public WholeProgramTest {
protected:
    void SetUp() override
    {
        WholeProgramTest::SetUp();
        // An account: no setup wizard.
        Write(Data + QStringLiteral("accounts.ini"), "[Home]\r\nEmail=bob@example.org\r\nPOPServer=127.0.0.1\r\n");
    }

    static QByteArray Message(int n)
    {
        // Each %1 takes the same number: n = 2 gives "Plain 2", the ID start2 and the time 10:02.
        // The minute has a fixed leading zero, so n must stay a single digit.
        return QStringLiteral("From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Plain %1\r\n"
                              "Message-ID: <start%1@example.org>\r\nDate: Mon, 7 Dec 2026 10:0%1:00 +0000\r\n\r\nBody.\r\n")
            .arg(n)
            .toLatin1();
    }

    // A first run that files two messages in In and Sent each.
    void FileMessages()
    {
        RunProgram([](TFrmMain& main, TFrmApp&) {
            // Both folders get the same two messages, so a row count of 2 says that a list is
            // filled but not which folder it holds; the tests therefore check the shown mailbox
            // too.
            for (const char* name : {"In", "Sent"}) {
                TtwMailbox* folder = main.MailStore()->FindMailbox(QLatin1String(name));
                ASSERT_NE(folder, nullptr);
                StoreMessageText(*folder, Message(1));
                StoreMessageText(*folder, Message(2));
            }
        });
    }

    static TtwMailbox* ChosenRowsFolder(TFrmApp& frame)
    {
        auto* pane = FindWidget<TFrmMailboxesPane>(frame);
        // Null stands for a missing pane, so the comparison in a test fails instead of the run
        // crashing.
        return pane ? TFrmMailboxes::GetMailbox(pane->SelectedRow()) : nullptr;
    }

    TMailController* Controller() const
    {
        TMailUiBindings* mail = Unit<TMailUiBindings>();
        return mail ? mail->Controller() : nullptr;
    }
};

} // namespace

TEST_F(StartFolderRoad, TheStartShowsTheFolderOrViewTheSettingsName)
{
    FileMessages();
    // Shown and chosen are separate fields because a view such as Today has its row chosen in the
    // tree while the list holds no folder.
    struct Case {
        const char* opened;
        const char* shown; // the folder the list holds; empty: none
        const char* chosen;
        int view;
    };
    const Case cases[] = {
        {"<Today>", "", "<Today>", mvToday},
        {"", "In", "In", mvMessages},
        {"Sent", "Sent", "Sent", mvMessages},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        // The settings file is written anew before each start, so nothing the previous case's run
        // saved in it carries over.
        Write(Data + QStringLiteral("sorla.ini"), QByteArray("[Program]\r\nOpened=") + c.opened + "\r\n");
        RunProgram([&](TFrmMain& main, TFrmApp& frame) {
            IMailStore& store = *main.MailStore();
            TMailController* controller = Controller();
            ASSERT_NE(controller, nullptr);
            // These checks do not stop the run, so one wrong case still reports all three values
            // and the remaining cases follow.
            EXPECT_EQ(frame.GetView(), c.view);
            EXPECT_EQ(controller->ShownMailbox(), *c.shown ? store.FindMailbox(QLatin1String(c.shown)) : nullptr);
            EXPECT_EQ(ChosenRowsFolder(frame), store.FindMailbox(QLatin1String(c.chosen)));
        });
    }
}

// From the Today page: its In link, then a search of In, then a click on
// In's row, which the tree kept chosen while the results showed.
TEST_F(StartFolderRoad, FoldersOpenedByNameOrSearchShowTheirListOverAnyView)
{
    FileMessages();
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        IMailStore& store = *main.MailStore();
        TtwMailbox* in = store.FindMailbox(QStringLiteral("In"));
        TtwMailbox* results = store.SystemMailbox(mtSearch);
        TMailController* controller = Controller();
        ASSERT_TRUE(in && results && controller);
        // The test writes no sorla.ini of its own. It needs the Today page in front here, as
        // otherwise the next step would not show a folder opening over another view.
        ASSERT_EQ(frame.GetView(), mvToday);

        CommandTargets()->OpenMailboxByName(QStringLiteral("In"));
        EXPECT_EQ(frame.GetView(), mvMessages) << "the list shows over the Today page";
        EXPECT_EQ(controller->ShownMailbox(), in);

        bool searched = false;
        // The handler is set up before the key press because the search window is modal: the key
        // click returns only after the window has closed. The handler therefore has to press Close
        // itself.
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* window = qobject_cast<TFrmFind*>(modal);
            // A failure here leaves only the handler. The flag searched then stays false, and the
            // check after the key press stops the test.
            ASSERT_NE(window, nullptr);
            // Of the messages FileMessages filed, "Plain 2" is the subject of the second one only.
            QTest::keyClicks(window->cbQuickText->lineEdit(), QStringLiteral("Plain 2"));
            QTest::mouseClick(window->BtnFind, Qt::LeftButton);
            QTest::mouseClick(window->BtnClose, Qt::LeftButton);
            searched = true;
        });
        QTest::keyClick(&frame, Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(searched);
        EXPECT_EQ(controller->ShownMailbox(), results);
        EXPECT_EQ(frame.GetView(), mvMessages);

        // The results' row may be the chosen one; the tree as the search left it
        // with In chosen is what a click must still open.
        auto* pane = FindWidget<TFrmMailboxesPane>(frame);
        ASSERT_NE(pane, nullptr);
        // The row is taken from the folder's own node, so the test does not depend on captions or
        // on the order of the tree.
        QTreeWidgetItem* inRow = pane->Tree()->ItemOf(in->FolderNode);
        ASSERT_NE(inRow, nullptr);
        {
            // With the tree's signals blocked, choosing the row opens nothing by itself; otherwise
            // In might be shown before the click is tried. The block ends with these braces, so
            // the click below is heard again.
            const QSignalBlocker quiet(pane->Tree());
            pane->Tree()->setCurrentItem(inRow);
        }
        // The row's rectangle is in the viewport's coordinates, so the click is sent to the
        // viewport and not to the tree widget.
        QTest::mouseClick(pane->Tree()->viewport(), Qt::LeftButton, {}, pane->Tree()->visualItemRect(inRow).center());
        EXPECT_TRUE(FormsTest::WaitFor([&] { return controller->ShownMailbox() == in; }));
    });
}

// "Open the last used folder at start-up": the folder shown at the end opens
// at the next start; one behind a password gives way to In.
TEST_F(StartFolderRoad, TheLastUsedFolderOpensAtTheNextStart)
{
    FileMessages();
    // Opened names the Today page on purpose: if the last used folder were ignored, the second run
    // would not show Sent.
    Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nOpenLastUsed=1\r\nOpened=<Today>\r\n");
    // Opening Sent is the last thing this run does, which makes it the folder shown at its end.
    RunProgram([](TFrmMain&, TFrmApp&) { CommandTargets()->OpenMailboxByName(QStringLiteral("Sent")); });
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* sent = main.MailStore()->FindMailbox(QStringLiteral("Sent"));
        EXPECT_EQ(Controller()->ShownMailbox(), sent);
        EXPECT_EQ(frame.GetView(), mvMessages);
        // Set while Sent is still the shown folder, so the next start finds a last used folder
        // that is now protected.
        sent->Protected = true;
    });
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        EXPECT_EQ(Controller()->ShownMailbox(), main.MailStore()->FindMailbox(QStringLiteral("In")));
    });
}

// Today, Calendar, Tasks, Planner and the guide by each of their ways, then
// back to In by its row in the tree and by its tab: the list shows In's
// messages again each time. Those views showed over In's list, so In counted
// as shown and nothing opened.
TEST_F(StartFolderRoad, EveryWayBackFromAViewShowsTheFolderAgain)
{
    FileMessages();
    Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nOpened=In\r\n");
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        TMailController* controller = Controller();
        auto* pane = FindWidget<TFrmMailboxesPane>(frame);
        ASSERT_TRUE(in && controller && pane);
        // All parts are needed: the view and the mailbox can be right while the list is still
        // empty. The two rows are the messages FileMessages put in In. The pane is looked up
        // afresh at each call, and a missing one counts as not shown.
        const auto inShown = [&] {
            auto* list = FindWidget<TMessageListPane>(frame);
            return frame.GetView() == mvMessages && controller->ShownMailbox() == in && list
                   && list->View()->model()->rowCount() == 2;
        };
        // The first round must leave from a filled list of In, so the start is waited for here.
        ASSERT_TRUE(FormsTest::WaitFor(inShown, 30000));

        const auto menu = [&](const char* name) {
            // The name is captured by value, as the returned function is called long after this
            // parameter is gone. The pointer stays good because the callers pass string literals.
            return [&frame, name] { frame.Menus->Action(QLatin1String(name))->trigger(); };
        };
        const struct {
            const char* way;
            int view;
            std::function<void()> show;
        } toView[] = {
            {"Today by menu", mvToday, menu("MenuShow1")},
            {"Today by Ctrl+F1", mvToday,
             [&] {
                 // A keyboard shortcut only works in the active window, so the frame is made
                 // active before the keys are sent.
                 frame.activateWindow();
                 QApplication::setActiveWindow(&frame);
                 QTest::keyClick(&frame, Qt::Key_F1, Qt::ControlModifier);
             }},
            {"Today by toolbar", mvToday,
             [&] {
                 QAbstractButton* today = nullptr;
                 // Several buttons may carry the tag; the loop keeps the last one that is visible,
                 // since a hidden one could not be clicked.
                 for (QAbstractButton* button : frame.findChildren<QAbstractButton*>())
                     if (button->property("Tag").toInt() == 38 && button->isVisible())
                         today = button;
                 // This leaves only the function for this step. The test itself then stops at the
                 // wait for the view.
                 ASSERT_NE(today, nullptr);
                 QTest::mouseClick(today, Qt::LeftButton);
             }},
            {"Calendar by menu", mvCalendar, menu("MenuShow2")},
            {"Tasks by menu", mvTasks, menu("MenuShow3")},
            {"Planner by menu", mvPlanner, menu("MenuShow4")},
            {"QuickGuide by menu", mvQuickGuide, menu("QuickGuide1")},
        };
        const std::pair<const char*, std::function<void()>> backToIn[] = {
            {"tree row",
             [&] {
                 QTreeWidgetItem* row = pane->Tree()->ItemOf(in->FolderNode);
                 ASSERT_NE(row, nullptr);
                 QTest::mouseClick(pane->Tree()->viewport(), Qt::LeftButton, {},
                                   pane->Tree()->visualItemRect(row).center());
             }},
            {"tab",
             [&] {
                 // Stays -1 when no tab belongs to In, which the check below catches before the
                 // index is used for a click position.
                 int tab = -1;
                 for (int i = 0; i < frame.PC->count(); ++i)
                     if (frame.PC->TabFolder(i) == in)
                         tab = i;
                 ASSERT_GE(tab, 0);
                 QTest::mouseClick(frame.PC, Qt::LeftButton, {}, frame.PC->tabRect(tab).center());
             }},
        };
        // Seven ways to a view times two ways back make fourteen rounds in one run. Each round
        // starts where the last one ended, with In shown.
        for (const auto& [way, view, show] : toView)
            for (const auto& [back, open] : backToIn) {
                SCOPED_TRACE(std::string(way) + ", then " + back);
                show();
                // The view must really have changed before the way back is tried, as inShown would
                // otherwise still hold from the round before. The copy view = view is there
                // because a structured binding cannot be captured directly in C++17.
                ASSERT_TRUE(FormsTest::WaitFor([&, view = view] { return frame.GetView() == view; }, 30000));
                open();
                EXPECT_TRUE(FormsTest::WaitFor(inShown, 30000));
            }
    });
}

// The new user's first road: the Today page at start, then In's row or tab.
TEST_F(StartFolderRoad, InOpensFromTheTodayPageShownAtStart)
{
    FileMessages();
    Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nOpened=<Today>\r\n");
    // Each way gets a program run of its own: once In has been opened, the start state with the
    // Today page in front is gone.
    for (const bool byTab : {false, true}) {
        SCOPED_TRACE(byTab ? "tab" : "tree row");
        RunProgram([&](TFrmMain& main, TFrmApp& frame) {
            TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
            TMailController* controller = Controller();
            auto* pane = FindWidget<TFrmMailboxesPane>(frame);
            ASSERT_TRUE(in && controller && pane);
            ASSERT_EQ(frame.GetView(), mvToday);
            if (byTab) {
                ASSERT_GT(frame.PC->count(), 0);
                // In's tab is already the current one while the Today page shows. The click
                // therefore changes no tab index, and it must open the folder all the same.
                ASSERT_EQ(frame.PC->TabFolder(frame.PC->currentIndex()), in);
                QTest::mouseClick(frame.PC, Qt::LeftButton, {}, frame.PC->tabRect(frame.PC->currentIndex()).center());
            } else {
                QTreeWidgetItem* row = pane->Tree()->ItemOf(in->FolderNode);
                ASSERT_NE(row, nullptr);
                QTest::mouseClick(pane->Tree()->viewport(), Qt::LeftButton, {}, pane->Tree()->visualItemRect(row).center());
            }
            // The row count is part of the condition, so a view that switches to an empty list
            // does not pass.
            EXPECT_TRUE(FormsTest::WaitFor([&] {
                auto* list = FindWidget<TMessageListPane>(frame);
                return frame.GetView() == mvMessages && controller->ShownMailbox() == in && list
                       && list->View()->model()->rowCount() == 2;
            }, 30000));
        });
    }
}
