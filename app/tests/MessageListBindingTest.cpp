// The message list as the program binds it: in the frame's list dock, a
// folder clicked in the folder tree opens there through the mail controller, and the frame's selection
// walk is the list's.
#include "FileSubmenu.h"
#include "FindWidget.h"
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/mail/CMailUiBindings.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IStoreRows.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/IMailStore.h"
#include "shell/ISelectionCommands.h"
#include "shell/forms/FAppTabs.h"
#include "shell/forms/FAppToolbars.h"
#include "shell/forms/FMessageDrops.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabBar>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

namespace {

std::unique_ptr<TmsMessage> Message(int n)
{
    QByteArray text = QByteArrayLiteral("From: Sender <s@example.org>\r\nTo: me@example.org\r\nSubject: Note ")
                      + QByteArray::number(n) + QByteArrayLiteral("\r\nMessage-ID: <n") + QByteArray::number(n)
                      + QByteArrayLiteral("@example.org>\r\nDate: Mon, 14 Dec 2026 01:00:00 +0000\r\n\r\nHello\r\n");
    // The buffer reads the byte array in place, so the array must outlive it; as locals declared
    // in this order, the buffer goes first. It is opened before the load because a closed device
    // gives no data.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(buffer);
    return message;
}

// The context menu key event a right click on the tab sends.
void RightClickTab(QTabBar& bar, int tab)
{
    // tabRect() is in the bar's own coordinates, and the event wants the point in both local and
    // screen form. sendEvent() delivers at once, so the bar has handled the click when this
    // returns; callers still wait for the menu itself to become visible.
    const QPoint at = bar.tabRect(tab).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar.mapToGlobal(at));
    QApplication::sendEvent(&bar, &event);
}

// Walks the whole tree and returns the first item whose row stands for this very mailbox, compared
// by pointer, or nullptr. Items without a row object are passed over, so headings or fillers in
// the tree do no harm.
QTreeWidgetItem* ItemOfFolder(const TFolderTreeView& tree, const TtwMailbox* mailbox)
{
    // The iterator takes a non-const tree only; the walk just reads, so the cast changes nothing.
    for (QTreeWidgetItemIterator it(const_cast<TFolderTreeView*>(&tree)); *it; ++it)
        if (const IFolderTreeRow* row = tree.RowOf(*it); row && row->Mailbox() == mailbox)
            return *it;
    return nullptr;
}

} // namespace

// Runs a test body inside a live frame with the mail bindings attached. The order matters: the
// bindings are made when the form services exist, bound through the AlsoBind hook, used by the
// body and released before RunFrame ends.
class MessageListBinding : public FrameTest {
protected:
    // The frame with the mail windows' unit bound as the program binds it.
    void RunWithMailUi(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        // The result of RunFrame is checked as well, so a frame run that ends with anything but 0
        // fails the test even when each check in the body held.
        EXPECT_EQ(RunFrame(
                      [&](TFrmMain& main, TFrmApp& frame) {
                          during(main, frame);
                          // Released here while the main object and the frame still exist. An
                          // ASSERT that fails in the body returns from the body's lambda only, so
                          // this line is reached then too.
                          FBindings.reset();
                      },
                      {},
                      [&](TFormUiServices& ui) {
                          FBindings = std::make_unique<TMailUiBindings>(ui);
                          // The hook captures the fixture and looks at the pointer when it is
                          // called, so a call before the bindings are made or after their release
                          // does nothing.
                          AlsoBind = [this](TFrmMain* main) {
                              if (FBindings)
                                  FBindings->Bind(main);
                          };
                          // This test brings no startup kit. The type is spelled out so that the
                          // lambda returns an empty unique_ptr and not a bare nullptr.
                          return std::unique_ptr<IStartupKit>();
                      }),
                  0);
    }

    // Clicks the folder's row in the tree.
    static void ClickFolder(TFolderTreeView& tree, const TtwMailbox* mailbox)
    {
        QTreeWidgetItem* item = ItemOfFolder(tree, mailbox);
        // A failed ASSERT leaves this helper only, not the calling test; the caller goes on and
        // then fails in its own wait for the folder.
        ASSERT_NE(item, nullptr);
        // Must come before the rectangle is taken: visualItemRect() is in viewport coordinates,
        // and for a row scrolled out of sight its centre would lie outside the viewport, where the
        // click hits nothing.
        tree.scrollToItem(item);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    }

private:
    // Empty outside a run: filled by the services callback and reset after the body.
    std::unique_ptr<TMailUiBindings> FBindings;
};

TEST_F(MessageListBinding, AFolderClickedInTheTreeOpensInTheListDock)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        auto* tree = FindWidget<TFolderTreeView>(frame);
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(pane, nullptr);
        // FindWidget searches the whole frame, so finding the pane does not show where it sits;
        // this check ties it to the dock.
        EXPECT_TRUE(frame.PnlDock5->isAncestorOf(pane));
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        // Stored before the folder is opened, so these three rows come from the opening itself,
        // while the fourth message below tests a list already shown. The message is a temporary
        // destroyed at the end of the statement; the test keeps its ownership.
        for (int n = 1; n <= 3; ++n)
            ASSERT_NE(in->AddMessage(Message(n).get(), false, false), nullptr);

        ClickFolder(*tree, in);
        // The folder opens a moment after the click.
        EXPECT_TRUE(QTest::qWaitFor([&] { return pane->List().CurrentMailbox == in; }, 3000));
        EXPECT_EQ(pane->View()->model()->rowCount(), 3);
        // A message stored while the folder is shown gets its row.
        in->AddMessage(Message(4).get(), false, false);
        // There is no wait between storing and counting: the row has to be there when AddMessage
        // returns.
        EXPECT_EQ(pane->View()->model()->rowCount(), 4);

        // Taken after the fourth message went in, as a new row may shift the others. The expected
        // subject is read from the row, not written as "Note 1", so the test holds for any sort
        // order.
        const QModelIndex first = pane->View()->model()->index(0, lcSubject);
        QTest::mouseClick(pane->View()->viewport(), Qt::LeftButton, {},
                          pane->View()->visualRect(first).center());
        // The hook may be empty, so it is tested before it is called.
        ASSERT_TRUE(main.SelectedMessages);
        const QList<TIndexItem*> selected = main.SelectedMessages();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first()->Subject, first.data().toString());
        FormsTest::Screenshot(&frame, QStringLiteral("message-list-in-frame"));
    });
}

// The commands that need a selected message, and sending that needs a
// message in Out, follow the list and the store as they change.
TEST_F(MessageListBinding, CommandsFollowTheSelectionAndOut)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        auto* tree = FindWidget<TFolderTreeView>(frame);
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(pane, nullptr);
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        for (int n = 1; n <= 2; ++n)
            ASSERT_NE(in->AddMessage(Message(n).get(), false, false), nullptr);
        ClickFolder(*tree, in);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane->List().CurrentMailbox == in; }, 3000));

        // The toolbar gives its buttons by number. A change of that numbering has to be followed
        // here, or the checks look at other buttons.
        QToolButton* reply = frame.Toolbars->WinButton(5);
        QToolButton* forward = frame.Toolbars->WinButton(7);
        QToolButton* send = frame.Toolbars->WinButton(3);
        ASSERT_TRUE(reply && forward && send);
        const QModelIndex first = pane->View()->model()->index(0, lcSubject);
        // One point serves both clicks, because Ctrl+click takes a row off the selection only when
        // it hits the row that is selected.
        const QPoint at = pane->View()->visualRect(first).center();
        QTest::mouseClick(pane->View()->viewport(), Qt::LeftButton, {}, at);
        // Checked without a wait: the command state has to follow within the handling of the
        // click.
        EXPECT_TRUE(reply->isEnabled());
        EXPECT_TRUE(forward->isEnabled());
        // Ctrl+click takes the one selected row off again.
        QTest::mouseClick(pane->View()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        // An ASSERT, since the two checks after it mean nothing while a row is still selected.
        ASSERT_TRUE(main.SelectedMessages().isEmpty());
        EXPECT_FALSE(reply->isEnabled());
        EXPECT_FALSE(forward->isEnabled());

        TtwMailbox* out = main.MailStore()->SystemMailbox(mtOut);
        ASSERT_NE(out, nullptr);
        EXPECT_FALSE(send->isEnabled()) << "nothing waits in Out";
        // Goes straight into the store with no row selected in the list, so the send button can
        // turn on only because of the change in Out, not because of a selection.
        TIndexItem* queued = out->AddMessage(Message(9).get(), false, false);
        ASSERT_NE(queued, nullptr);
        EXPECT_TRUE(send->isEnabled());
    });
}

// File > Save Message > As EML File(s): the save dialog opens with the
// selected message's subject, and the file is written where the user says.
TEST_F(MessageListBinding, SaveMessageFromTheFileMenuWritesTheSelectedMessage)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        auto* tree = FindWidget<TFolderTreeView>(frame);
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_TRUE(tree && pane);
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        for (int n = 1; n <= 2; ++n)
            ASSERT_NE(in->AddMessage(Message(n).get(), false, false), nullptr);
        ClickFolder(*tree, in);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane->List().CurrentMailbox == in; }, 3000));
        const QModelIndex first = pane->View()->model()->index(0, lcSubject);
        QTest::mouseClick(pane->View()->viewport(), Qt::LeftButton, {}, pane->View()->visualRect(first).center());
        const QString subject = first.data().toString();

        // Filled inside the dialog's callback and compared after it, since the dialog is gone by
        // then.
        QString title, proposed;
        // Registered before the menu command runs: a modal dialog keeps control in its own event
        // loop, so code placed after the command could not answer it.
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            // This is the object name of the name field in Qt's own file dialog. A native dialog
            // of the platform has no such child, so the test depends on the Qt dialog being used.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // Read before the next step overwrites the proposal with the test's own name.
            proposed = name->text();
            // A bare name: saved in the folder the dialog opened (the mail folder);
            // a path elsewhere would have the dialog's model list that folder's parent.
            name->setText(QStringLiteral("saved.eml"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        RunFileSubmenuItem(frame, QStringLiteral("MenuSaveMsg"), QStringLiteral("MenuSaveMessage"));
        // The names are joined without a separator, so MailFolder has to end with one.
        const QString saved = main.MailFolder + QStringLiteral("saved.eml");
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(saved); }, 5000));
        EXPECT_EQ(title, QStringLiteral("Save Message"));
        EXPECT_EQ(proposed, subject);
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // With two messages in the folder, the subject in the file shows that the selected one was
        // written: a row "Note 2" must give "Subject: Note 2".
        EXPECT_TRUE(file.readAll().contains(("Subject: " + subject).toUtf8()));
    });
}

// A drop on a tab or shortcut moves through the mail controller: the same
// rules as the menu's move, the next row selected afterwards.
TEST_F(MessageListBinding, ADropMovesTheSelectionByTheControllersRules)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        // The selection commands are there while the bindings live; the check after the run
        // expects them gone, so no pointer to a destroyed controller stays behind.
        ASSERT_NE(SelectionCommands(), nullptr);
        auto* tree = FindWidget<TFolderTreeView>(frame);
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_TRUE(tree && pane);
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        TtwMailbox* sent = main.MailStore()->SystemMailbox(mtSent);
        ASSERT_TRUE(in && sent);
        for (int n = 1; n <= 3; ++n)
            ASSERT_NE(in->AddMessage(Message(n).get(), false, false), nullptr);
        ClickFolder(*tree, in);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane->List().CurrentMailbox == in; }, 3000));
        // Both subjects are read before the move, because afterwards the former second row stands
        // first and the index of the moved row no longer fits.
        const QModelIndex first = pane->View()->model()->index(0, lcSubject);
        const QString moved = first.data().toString();
        const QString next = pane->View()->model()->index(1, lcSubject).data().toString();
        QTest::mouseClick(pane->View()->viewport(), Qt::LeftButton, {}, pane->View()->visualRect(first).center());

        // Calls what a drop leads to directly, without a simulated drag, so the test covers the
        // move and not the mouse handling.
        CarryOutMessageDrop(main, sent, TMessageDrop::Move, &frame, {}, QString());
        // Sent has not been opened in the list, so its index has to be loaded before its items can
        // be read.
        ASSERT_TRUE(sent->EnsureIndexLoaded());
        QStringList inSent;
        for (const TIndexItem* item : sent->Items)
            if (!item->Deleted)
                inSent << item->Subject;
        EXPECT_EQ(inSent, QStringList {moved});
        // Three messages less the moved one leave two rows.
        EXPECT_EQ(pane->View()->model()->rowCount(), 2);
        const QList<TIndexItem*> selected = main.SelectedMessages();
        ASSERT_EQ(selected.size(), 1) << "the controller selects the row that followed";
        EXPECT_EQ(selected.first()->Subject, next);
    });
    EXPECT_EQ(SelectionCommands(), nullptr) << "unbound with the program";
}

// After the options' OK the list takes the settings it shows: a user
// column's caption and the list font.
TEST_F(MessageListBinding, TheListTakesChangedSettingsAfterTheOptions)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        // The settings are written directly in place of the options dialog. Slot 0 of the user
        // columns is the one shown in column lcUser1.
        main.Settings.Program.UserCol[0] = QStringLiteral("X-Mailer");
        main.Settings.Program.IndexFontSize = 17;
        // Comes after both values are set, since this signal is what makes the list read them
        // again.
        Q_EMIT frame.SettingsApplied();
        // The expected caption comes from the list's own caption function, so the test checks that
        // the new setting reached the header, not how a caption is worded.
        EXPECT_EQ(pane->View()->model()->headerData(lcUser1, Qt::Horizontal).toString(),
                  TFrmIndex::UserColumnCaption(QStringLiteral("X-Mailer")));
        EXPECT_EQ(pane->View()->font().pointSize(), 17);
    });
}

// The frame's folder tabs follow the list: a folder opened in the tree takes
// the active tab unless it is pinned (In is), the tab menu opens folders in a
// new tab and closes the others, and the tab list is kept in the settings.
TEST_F(MessageListBinding, FolderTabsFollowTheOpenedFolderAndTheirMenu)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        auto* tree = FindWidget<TFolderTreeView>(frame);
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_TRUE(tree && pane && frame.PC);
        IMailStore& store = *main.MailStore();
        TtwMailbox* in = store.FindMailbox(QStringLiteral("In"));
        TtwMailbox* sent = store.SystemMailbox(mtSent);
        TtwMailbox* draft = store.SystemMailbox(mtDraft);
        ASSERT_TRUE(in && sent && draft);
        // Reads the tab bar anew at each call, so each comparison sees the tabs as they are then,
        // in their order.
        const auto captions = [&] {
            QStringList list;
            for (int i = 0; i < frame.PC->count(); ++i)
                list << frame.PC->tabText(i);
            return list;
        };
        ASSERT_EQ(captions(), QStringList {in->GetDisplayName()}) << "a first start has the In tab";

        ClickFolder(*tree, sent);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane->List().CurrentMailbox == sent; }, 3000));
        EXPECT_EQ(captions(), (QStringList {in->GetDisplayName(), sent->GetDisplayName()})) << "In is pinned";
        EXPECT_EQ(frame.PC->currentIndex(), 1);
        // Unpins the second tab's folder. Draft then takes over that tab and the count stays at
        // two, while opening Sent from the pinned In tab had to add one.
        sent->Sticky = false;
        ClickFolder(*tree, draft);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane->List().CurrentMailbox == draft; }, 3000));
        EXPECT_EQ(captions(), (QStringList {in->GetDisplayName(), draft->GetDisplayName()})) << "the unpinned tab takes it";

        // The tab menu: "Open in New Tab" > Sent, then "Close All Others".
        RightClickTab(*frame.PC, 1);
        QMenu* menu = frame.PC->findChild<QMenu*>(QStringLiteral("PopupTabs"));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 3000));
        QMenu* fresh = menu->findChild<QMenu*>(QStringLiteral("OpenInNewTab"));
        ASSERT_NE(fresh, nullptr);
        QAction* sentEntry = nullptr;
        // The entries are matched by the folder path in their status tip, so the test does not
        // depend on how the captions are written.
        for (QAction* a : fresh->actions())
            if (a->statusTip() == sent->GetPath(false))
                sentEntry = a;
        ASSERT_NE(sentEntry, nullptr);
        FormsTest::Screenshot(menu, QStringLiteral("folder-tab-menu"));
        // The menu is closed before the action is triggered: the action works without it, and the
        // same menu object is opened again further on.
        menu->close();
        sentEntry->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane->List().CurrentMailbox == sent; }, 3000));
        EXPECT_EQ(captions(), (QStringList {in->GetDisplayName(), draft->GetDisplayName(), sent->GetDisplayName()}));
        EXPECT_EQ(frame.PC->currentIndex(), 2);
        // The setting holds the tabs from left to right as folder names joined by commas, so it
        // has to change with each tab opened or closed.
        EXPECT_EQ(main.Settings.Program.IndexTabs, QStringLiteral("In,Draft,Sent"));

        // The menu acts on the clicked tab: tab 2 is Sent, so Sent is the one that remains. In
        // goes too, although it is pinned.
        RightClickTab(*frame.PC, 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 3000));
        QAction* closeAll = menu->findChild<QAction*>(QStringLiteral("CloseAll1"));
        ASSERT_NE(closeAll, nullptr);
        menu->close();
        closeAll->trigger();
        EXPECT_EQ(captions(), QStringList {sent->GetDisplayName()});
        EXPECT_EQ(main.Settings.Program.IndexTabs, QStringLiteral("Sent"));
        FormsTest::Screenshot(&frame, QStringLiteral("folder-tabs"));
    });
}
