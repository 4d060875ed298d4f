// The panes' commands in the running program: "Zoom Message Window" (F11)
// with its check mark and the list's focus, "Enable Fast Reading" zooming at
// each shown message until the mouse passes the shut list's bar, Edit >
// "&Copy" by what has the focus, the list's "Change Display Font...", the
// hints following "Show tool tips", and "Open Attachments Folder" without
// its folder.
#include "FindWidget.h"
#include "StoredMessages.h"
#include "app/tests/MailUiFrameTest.h"

#include "mail/ui/CIndexModel.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMailWindows.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppDock.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppSplitter.h"
#include "shell/forms/FCustomize.h"
#include "shell/forms/FHint.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QHelpEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>

namespace {

// Drives the frame's actions, keys and mouse, then checks the widgets, settings and clipboard they
// change. All but the hints test start alike: two numbered notes are stored in the In mailbox, the
// frame is enlarged, the mailbox is opened through the mail controller, and the list model is
// awaited until it holds both rows. A test then finds the action it needs and triggers it. Effects
// that come through the event loop are awaited with a polled condition, while those checked
// straight after a trigger must have happened within that call.
QByteArray NoteText(int n)
{
    return QByteArrayLiteral("From: Sender <s@example.org>\r\nTo: me@example.org\r\nSubject: Note ")
           + QByteArray::number(n) + QByteArrayLiteral("\r\nMessage-ID: <pane") + QByteArray::number(n)
           + QByteArrayLiteral("@example.org>\r\nDate: Mon, 14 Dec 2026 01:00:00 +0000\r\n\r\nHello\r\n");
}

// Keeps no state of its own: the helpers take the frame or pane from the function given to Run and
// reach the mail controller through the inherited Bindings.
class PaneCommandsRoad : public MailUiAndOptionsFrameTest {
protected:
    // In holding two notes, opened in a frame large enough for both docks.
    TtwMailbox* OpenInWithTwoNotes(TFrmMain& main, TFrmApp& frame)
    {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        // EXPECT and not ASSERT, because gtest's fatal macros return without a value and so do not
        // compile in a function that returns a pointer.
        EXPECT_NE(in, nullptr);
        StoreMessageText(*in, NoteText(1));
        StoreMessageText(*in, NoteText(2));
        frame.resize(1000, 700);
        Bindings->Controller()->OpenMailboxByName(QStringLiteral("In"));
        EXPECT_EQ(Bindings->Controller()->ShownMailbox(), in);
        const QTreeView* list = FindWidget<TMessageListPane>(frame)->View();
        // The tests move between the two rows or act on the selected one, so none may go on before
        // the model has both.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return list->model()->rowCount() == 2; }));

        return in;
    }

    // Whether the preview shows the list's current row.
    bool PreviewShowsCurrentRow(TMessageListPane& pane) const
    {
        // Compares addresses: the model hands out its item as a void pointer under ItemRole, and
        // the preview must hold that same object. Without a current row the answer is false, even
        // if the preview is empty as well.
        const QModelIndex current = pane.View()->currentIndex();
        return current.isValid()
               && Bindings->Controller()->Windows()->PreviewItem()
                      == static_cast<TIndexItem*>(current.data(TIndexModel::ItemRole).value<void*>());
    }

    // Searches all descendants of the frame by object name and gives null when there is none, so
    // the tests assert the result before they trigger it.
    static QAction* Item(TFrmApp& frame, const char* name)
    {
        return frame.findChild<QAction*>(QString::fromLatin1(name));
    }

};

} // namespace

TEST_F(PaneCommandsRoad, ZoomTicksItsItemAndGivesTheListItsFocusBack)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        OpenInWithTwoNotes(main, frame);
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        frame.activateWindow();
        pane->View()->setFocus();
        // A widget has the focus only once its window is active, which may take a few turns of the
        // event loop. The zoom has to start with the focus in the list, or there would be nothing
        // to give back.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->View()->hasFocus(); }));
        QAction* zoom = Item(frame, "ZoomMessageWindow1");
        ASSERT_NE(zoom, nullptr);
        zoom->trigger();
        EXPECT_TRUE(frame.PnlMainMail->Splitter3->Snapped());
        EXPECT_TRUE(zoom->isChecked());
        // Moves the focus away while zoomed. If it stayed in the list, the last check could pass
        // without the second trigger restoring anything.
        frame.PnlDock6->setFocus();
        zoom->trigger();
        EXPECT_FALSE(frame.PnlMainMail->Splitter3->Snapped());
        EXPECT_FALSE(zoom->isChecked());
        // Asks for a descendant of the pane and not for the view itself, so a child widget of the
        // list may hold the focus too.
        EXPECT_TRUE(pane->isAncestorOf(QApplication::focusWidget())) << "the list had the focus before";
    });
}

TEST_F(PaneCommandsRoad, FastReadingZoomsEachShownMessageUntilTheMouseComesBack)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        OpenInWithTwoNotes(main, frame);
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QAction* fast = Item(frame, "EnableFastReading1");
        ASSERT_NE(fast, nullptr);
        EXPECT_FALSE(fast->isChecked());
        fast->trigger();
        EXPECT_TRUE(main.Settings.Mail.FastRead);
        EXPECT_TRUE(fast->isChecked());
        TSnapSplitter* bar = frame.PnlMainMail->Splitter3;
        EXPECT_FALSE(bar->Snapped()) << "the shown message stays as it is";

        pane->View()->setFocus();
        // Switching the option on leaves the shown message alone, so the other note has to be
        // shown for the zoom to happen. Up moves the current row to it.
        QTest::keyClick(pane->View(), Qt::Key_Up);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return bar->Snapped(); })) << "a newly shown message fills the mail area";
        EXPECT_TRUE(Item(frame, "ZoomMessageWindow1")->isChecked());

        QTest::mouseMove(bar, bar->rect().center());
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !bar->Snapped(); }))
            << "the mouse over the shut list's bar brings it back";
        // An unsnapped bar alone does not prove that the dock has room again, so its height is
        // checked as well.
        EXPECT_GT(frame.PnlDock5->height(), 0);

        fast->trigger();
        EXPECT_FALSE(main.Settings.Mail.FastRead);
        // Staying unzoomed changes nothing that could be waited for. Checked right after the key,
        // the bar would pass before the message was shown at all, hence the wait for the preview
        // to reach the current row.
        QTest::keyClick(pane->View(), Qt::Key_Down);
        // The zoom is decided as the message is shown.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return PreviewShowsCurrentRow(*pane); }));
        EXPECT_FALSE(bar->Snapped());
    });
}

TEST_F(PaneCommandsRoad, CopyTakesWhatHasTheFocus)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        OpenInWithTwoNotes(main, frame);
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QAction* copy = Item(frame, "Copy1");
        ASSERT_NE(copy, nullptr);
        frame.activateWindow();
        pane->View()->setFocus();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->View()->hasFocus(); }));
        // Emptied first, so that "Note" can only come from the copy below and not from earlier
        // contents.
        QApplication::clipboard()->clear();
        frame.Menus->RefreshStates(); // as opening the Edit menu does
        ASSERT_TRUE(copy->isEnabled());
        copy->trigger();
        EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Note"))) << "the selected message";

        // An edit of the frame gives its own selection.
        auto* edit = new QLineEdit(QStringLiteral("quick words"), frame.PnlDock6);
        edit->show();
        edit->setFocus();
        // Counted from 0, "quick words" has its "w" at 6, and five characters from there are
        // "words". The clipboard must then hold exactly that, which also shows that the message
        // copied before was replaced.
        edit->setSelection(6, 5);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return edit->hasFocus(); }));
        copy->trigger();

        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("words"));
        delete edit;
    });
}

TEST_F(PaneCommandsRoad, ChangeDisplayFontOpensTheFontsPage)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        OpenInWithTwoNotes(main, frame);
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QAction* fonts = nullptr;
        // Found by its text among the pane's own actions. The "&" marking the shortcut letter is
        // part of text(), so it has to be in the compared string.
        for (QAction* a : pane->findChildren<QAction*>())
            if (a->text() == QStringLiteral("Change Display Fon&t..."))
                fonts = a;
        ASSERT_NE(fonts, nullptr);
        QString page;
        // Set up before the trigger because the dialog is modal: the callback has to read the
        // current tab and close the dialog while it is open. The name is kept in page, which stays
        // empty if the callback never gets that far.
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmCustomize*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* tabs = dialog->findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            page = tabs->tabText(tabs->currentIndex());
            dialog->reject();
        });
        fonts->trigger();
        EXPECT_EQ(page, QStringLiteral("Display Fonts"));
    });
}

// "Show tool tips" off: the hints of the frame's controls stay away.
TEST_F(PaneCommandsRoad, HintsFollowTheShowToolTipsOption)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        QToolButton* button = nullptr;
        // Any visible button with a hint will do; the last one found is used.
        for (QToolButton* b : frame.findChildren<QToolButton*>())
            if (b->isVisible() && !b->toolTip().isEmpty())
                button = b;
        ASSERT_NE(button, nullptr);
        // Sends the tool tip event directly instead of resting the mouse and waiting for Qt's
        // timer. The old tip must be gone first, since hideText() hides it with a delay and a
        // leftover would be taken for a new one. sendEvent() returns after the event is handled,
        // so the result can be read at once; an empty string means no tip.
        const auto hover = [button] {
            QToolTip::hideText();
            EXPECT_TRUE(FormsTest::WaitFor([] { return !QToolTip::isVisible(); }));
            const QPoint at = button->rect().center();
            QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
            QApplication::sendEvent(button, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // The same button gets the same event in both halves, so the setting alone makes the
        // difference, and it takes effect without a restart.
        main.Settings.Program.ShowHints = false;
        EXPECT_EQ(hover(), QString());
        main.Settings.Program.ShowHints = true;
        EXPECT_EQ(hover(), button->toolTip());
        QToolTip::hideText();
    });
}

// The folder gone: the pointer's balloon says so and the program runs on.
TEST_F(PaneCommandsRoad, AMissingAttachmentsFolderIsReportedInABalloon)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        OpenInWithTwoNotes(main, frame);
        // Only the running program's path is changed, to a folder below the temporary one that the
        // test does not create.
        main.AttachFolder = main.TempFolder + QStringLiteral("no-such-folder/");
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QAction* open = Item(frame, "OpenAttachmentsFolder1");
        ASSERT_NE(open, nullptr);
        open->trigger();
        ASSERT_NE(FrmHint(), nullptr);
        EXPECT_TRUE(FormsTest::WaitFor([] { return FrmHint()->isVisible(); }));
        EXPECT_TRUE(FrmHint()->Lbl->text().contains(QLatin1String("Attachment folder not present")))
            << FrmHint()->Lbl->text().toStdString();
        // The balloon is reached through a free function and not through the frame, so the test
        // closes it itself.
        FrmHint()->close();
    });
}
