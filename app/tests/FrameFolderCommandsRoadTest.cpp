// The frame's commands that pass on to the panes, in the running program:
// Edit > "Cu&t" and "&Paste" move messages through the clipboard by what has
// the focus; Folder > "Tag Duplicate Messages", "&Rename Folder...", the
// folder tree's count columns with their marks, and the hidden "&Open
// Selected Folder" command.
#include "FindWidget.h"
#include "StoredMessages.h"
#include "app/tests/MailUiFrameTest.h"

#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/ICommandTargets.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// The subject number, the Message-ID and nothing else vary, so two calls with the same arguments
// give byte-identical messages and a different id is enough to make a distinct one. The empty line
// after the Date header ends the headers; without it "Hello" would not be body text.
QByteArray NoteText(int n, const char* id)
{
    return QByteArrayLiteral("From: Sender <s@example.org>\r\nTo: me@example.org\r\nSubject: Note ")
           + QByteArray::number(n) + QByteArrayLiteral("\r\nMessage-ID: <") + id
           + QByteArrayLiteral("@example.org>\r\nDate: Mon, 14 Dec 2026 01:00:00 +0000\r\n\r\nHello\r\n");
}

// Returns -1 when the folder is null or its index will not load, so that a failure cannot pass for
// an empty folder, which gives 0. The index has to be loaded before Items is counted.
int Live(TtwMailbox* box)
{
    return box && box->EnsureIndexLoaded() ? box->Items.CountLive() : -1;
}

class FrameFolderCommandsRoad : public MailUiFrameTest {
protected:
    // Stores the notes before the folder is opened, then waits until the list has exactly as many
    // rows as notes. This relies on In starting empty: one message already there would make the
    // wait fail. The checks are EXPECT, since a fatal ASSERT cannot be used in a function that
    // returns a value.
    TtwMailbox* OpenIn(TFrmMain& main, TFrmApp& frame, const QList<QByteArray>& notes)
    {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        EXPECT_NE(in, nullptr);
        for (const QByteArray& note : notes)
            StoreMessageText(*in, note);
        frame.resize(1000, 700);
        EXPECT_TRUE(Bindings->Controller()->OpenMailbox(in, false));
        const QTreeView* list = FindWidget<TMessageListPane>(frame)->View();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return list->model()->rowCount() == notes.size(); }));
        return in;
    }
    // The frame's item, run as the menu runs it once its state is fresh.
    static void Run(TFrmApp& frame, const char* name)
    {
        frame.Menus->RefreshStates();
        QAction* item = frame.findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        // Triggering a disabled action does nothing in Qt, so this check turns a silent no-op into
        // a failure that names the item. A failed ASSERT leaves only this helper; the calling test
        // goes on.
        ASSERT_TRUE(item->isEnabled()) << name;
        item->trigger();
    }
    // The row whose rich-text caption holds the name.
    static QTreeWidgetItem* Row(TFrmMailboxesPane& pane, const QString& caption)
    {
        // The match is by substring and at every depth, and the first hit wins, so a test needs
        // folder names that are not part of another row's caption.
        const auto found = pane.Tree()->findItems(caption, Qt::MatchContains | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
};

} // namespace

TEST_F(FrameFolderCommandsRoad, CutAndPasteMoveMessagesThroughTheClipboardFromTheFocusedList)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = OpenIn(main, frame, {NoteText(1, "cut1"), NoteText(2, "cut2")});
        auto* list = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(list, nullptr);
        // A widget has the keyboard focus only while its window is active, and both commands below
        // go by the focus, so the window must be active before setFocus can count.
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        list->View()->setFocus();
        // Selected outright: a plain setCurrentIndex extends the selection
        // when an earlier test left a modifier key down in the application's state.
        list->View()->selectionModel()->setCurrentIndex(list->View()->model()->index(0, 0),
                                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->View()->hasFocus(); }));
        // Emptied first, so that the text found afterwards can only have come from the cut.
        QApplication::clipboard()->clear();
        Run(frame, "Cut1");
        EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Subject: Note")));
        EXPECT_EQ(Live(in), 1) << "the cut message left the folder";

        // Takes the focus away from the list while the clipboard still holds the cut message.
        // Paste stays enabled, as Run asserts, yet the folder must keep its count of 1.
        auto* edit = new QLineEdit(frame.PnlDock6);
        edit->show();
        edit->setFocus();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return edit->hasFocus(); }));
        Run(frame, "Paste1");
        EXPECT_EQ(Live(in), 1) << "an edit box has the focus: nothing";
        delete edit;

        list->View()->setFocus();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->View()->hasFocus(); }));
        Run(frame, "Paste1");
        EXPECT_TRUE(FormsTest::WaitFor([&] { return Live(in) == 2; })) << "pasted back into the shown folder";
    });
}

TEST_F(FrameFolderCommandsRoad, TagDuplicatesTagsTheLaterCopy)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        // Items 0 and 2 are the same message and item 1 differs in subject and id. Collecting
        // indexes rather than a count shows which copy was tagged: the result must be 2 alone, not
        // 0 or both.
        TtwMailbox* in = OpenIn(main, frame, {NoteText(1, "same"), NoteText(2, "other"), NoteText(1, "same")});
        Run(frame, "TagDuplicates1");
        QList<int> tagged;
        for (int i = 0; i < in->Items.size(); ++i)
            if (in->Items.at(i)->Tagged)
                tagged << i;
        EXPECT_EQ(tagged, QList<int>({2}));
    });
}

TEST_F(FrameFolderCommandsRoad, RenameOpenAndTheCountColumnsReachTheFolderTree)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NE(main.MailStore()->CreateMailbox(QStringLiteral("Work")), nullptr);
        OpenIn(main, frame, {NoteText(1, "n1")});
        auto* pane = FindWidget<TFrmMailboxesPane>(frame);
        ASSERT_NE(pane, nullptr);
        pane->Init();
        QTreeWidgetItem* work = Row(*pane, QStringLiteral("Work"));
        ASSERT_NE(work, nullptr);
        pane->Tree()->setCurrentItem(work);

        // "&Open Selected Folder" is a hidden item: the program runs its command.
        RunMenuCommand(TMenuCommand::OpenMailbox1Click, {TCommandSender::TKind::Frame, &frame});
        EXPECT_TRUE(FormsTest::WaitFor([&] {
            const TtwMailbox* shown = Bindings->Controller()->ShownMailbox();
            return shown && shown->GetDisplayName() == u"Work";
        }));

        // Looked up afresh, because an item pointer is good only as long as the tree keeps that
        // item, and a folder has been opened since the first lookup.
        work = Row(*pane, QStringLiteral("Work"));
        ASSERT_NE(work, nullptr);
        pane->Tree()->setCurrentItem(work);
        ASSERT_NE(pane->SelectedRow(), nullptr);
        FormUi->ModalPrompts = true;
        bool asked = false;
        // The answer is set up before the command runs: a modal dialog holds up its caller until
        // it is closed, so nothing after Run could type the name. The flag proves that the dialog
        // really came up.
        FormsTest::WhenModal([&asked](QWidget* dialog) {
            asked = true;
            auto* name = dialog->findChild<QLineEdit*>();
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("Projects"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        Run(frame, "RenameMailbox1");
        EXPECT_TRUE(FormsTest::WaitFor([&] { return main.MailStore()->FindMailbox(QStringLiteral("Projects")); }));
        FormUi->ModalPrompts = false;

        EXPECT_TRUE(asked);
        EXPECT_NE(main.MailStore()->FindMailbox(QStringLiteral("Projects")), nullptr);
        // The old name must be gone as well, which tells a rename from a copy.
        EXPECT_EQ(main.MailStore()->FindMailbox(QStringLiteral("Work")), nullptr);

        QAction* total = frame.findChild<QAction*>(QStringLiteral("MenuTotal"));
        ASSERT_NE(total, nullptr);
        // The starting value is read, not assumed, so the test holds for either default. If it is
        // false, one run must leave the setting, the frame's item and the pane's item all true.
        const bool before = main.Settings.Position.MbxShowTotal;
        EXPECT_EQ(total->isChecked(), before);
        Run(frame, "MenuTotal");
        EXPECT_EQ(main.Settings.Position.MbxShowTotal, !before);
        EXPECT_EQ(total->isChecked(), !before);
        EXPECT_EQ(pane->PopupAction(QStringLiteral("ShowTotal"))->isChecked(), !before) << "the pane's own item";
        const bool unread = main.Settings.Position.MbxShowUnread;
        Run(frame, "MenuUnread");
        EXPECT_EQ(main.Settings.Position.MbxShowUnread, !unread);
        EXPECT_EQ(frame.findChild<QAction*>(QStringLiteral("MenuUnread"))->isChecked(), !unread);
    });
}

// With In shown, Folder > "Folder &Properties..." is there to use: the frame
// knows which folder the list shows.
TEST_F(FrameFolderCommandsRoad, FolderPropertiesIsEnabledWhileAFolderIsShown)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = OpenIn(main, frame, {NoteText(1, "props")});
        // Checked before the menu state, so that a failure tells whether the shown folder is
        // unknown or only the item's state is wrong.
        EXPECT_EQ(main.Ui().ShownMailbox(), in);
        frame.Menus->RefreshStates();
        QAction* properties = frame.Menus->Action(QStringLiteral("Properties1"));
        ASSERT_NE(properties, nullptr);
        EXPECT_TRUE(properties->isEnabled());
    });
}
