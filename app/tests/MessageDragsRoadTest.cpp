// Rows of the message list dragged in the running program: what the drag
// carries, dropped with real drop events on a folder tab (Ctrl copies) and
// on a row of the folder tree (moves).
#include "FindWidget.h"
#include "MailUiFrameTest.h"

#include "app/tests/StoredMessages.h"
#include "mail/model/CMailbox.h"
#include "mail/model/IStoreRows.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CInternalCommand.h"
#include "shell/CMessageDrops.h"
#include "shell/IMailStore.h"
#include "shell/CAppBar.h"
#include "shell/CPaneLayout.h"
#include "shell/forms/FAppTabs.h"
#include "shell/forms/FShortcuts.h"
#include "shell/forms/FSidebar.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QMimeData>
#include <QTreeView>
#include <QTreeWidgetItemIterator>

namespace {

// Gives the subjects in the folder's stored order and passes over entries marked Deleted, so a
// message that has moved away no longer counts even if its entry is still in Items.
QStringList Subjects(const TtwMailbox* box)
{
    QStringList subjects;
    for (const TIndexItem* item : box->Items)
        if (!item->Deleted)
            subjects << item->Subject;
    return subjects;
}

// Walks the whole tree, nested folders included, and skips items that have no row behind them.
// Null means the folder is not in the tree yet, so callers can poll with it; the item found still
// belongs to the tree.
QTreeWidgetItem* ItemOfFolder(TFolderTreeView& tree, const TtwMailbox* mailbox)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (const IFolderTreeRow* row = tree.RowOf(*it); row && row->Mailbox() == mailbox)
            return *it;
    return nullptr;
}

// The data enters the target, moves over it and drops at the point.
bool DropAt(QWidget* target, const QPoint& at, const QMimeData& data, Qt::KeyboardModifiers keys)
{
    // Both actions are offered, which leaves the choice between move and copy to the target and
    // the keys held.
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &move);
    // The answer to the move decides, as in a real drag: a target that refuses it gets no drop.
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &drop);
    // Means only that the drop was sent. Whether the messages arrived is for the caller to check
    // in the folders.
    return true;
}

} // namespace

class MessageDragsRoad : public MailUiFrameTest {};

// The same dragged data is dropped twice, first as a copy on a tab and then as a move on the tree,
// so the folder counts of the second step build on the first.
TEST_F(MessageDragsRoad, RowsDroppedOnATabAreCopiedWithCtrlAndOnTheFolderTreeMoved)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        IMailStore& store = *main.MailStore();
        TtwMailbox* in = store.FindMailbox(QStringLiteral("In"));
        TtwMailbox* work = store.CreateMailbox(QStringLiteral("Work"));
        ASSERT_TRUE(in && work);
        StoreMessageText(*in, "From: ann@example.org\r\nSubject: Lunch\r\n\r\nAt noon\r\n");
        StoreMessageText(*in, "From: bob@example.org\r\nSubject: Plans\r\n\r\nLater\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        auto* list = FindWidget<TMessageListPane>(frame);
        auto* folders = FindWidget<TFrmMailboxesPane>(frame);
        ASSERT_TRUE(list && folders);
        QTreeView* view = list->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return view->model()->rowCount() == 2; }));
        // Opening the folder may leave a row selected, so the empty case is set up by hand.
        view->clearSelection();
        EXPECT_EQ(list->RowsDragData(), nullptr) << "nothing selected, nothing to drag";

        const QModelIndex first = view->model()->index(0, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
        // Read from the list, since either message may be sorted first; the last checks compare
        // the subjects with this text.
        const QString dragged = view->model()->data(first).toString();
        // The caller owns the data, so it is held here and outlives both drops.
        std::unique_ptr<QMimeData> data(list->RowsDragData());
        ASSERT_NE(data, nullptr);
        // The whole list of formats is compared, so an additional one, such as plain text, would
        // fail the test.
        EXPECT_EQ(data->formats(), QStringList({QLatin1String(kMessagesDragFormat)}));
        EXPECT_EQ(data->data(QLatin1String(kMessagesDragFormat)), "1");

        TFolderTabBar* tabs = frame.PC;
        const int tab = tabs->addTab(QStringLiteral("Work"));
        tabs->SetTabFolder(tab, work);
        // Work gets its first message and In keeps both, as a copy leaves the source alone.
        ASSERT_TRUE(DropAt(tabs, tabs->tabRect(tab).center(), *data, Qt::ControlModifier));
        EXPECT_EQ(Subjects(work).size(), 1) << "Ctrl on a tab copies";
        EXPECT_EQ(Subjects(in).size(), 2);

        folders->Init();
        TFolderTreeView* tree = folders->Tree();
        QTreeWidgetItem* row = nullptr;
        // The condition also fills row: the tree may take a while to list the new folder, and the
        // last look-up is the one used below.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return (row = ItemOfFolder(*tree, work)) != nullptr; }));
        // An item scrolled out of view has its rectangle outside the viewport, and the drop would
        // miss it.
        tree->scrollToItem(row);
        ASSERT_TRUE(DropAt(tree->viewport(), tree->visualItemRect(row).center(), *data, {}));
        // One copy from the tab and one move from the tree give the same subject twice, while In
        // goes from two messages to one.
        EXPECT_EQ(Subjects(work), QStringList({dragged, dragged})) << "the tree's folder takes the row";
        EXPECT_EQ(Subjects(in).size(), 1) << "without Ctrl the message moved";
    });
}

// One set of dragged data is offered to two shortcuts, In and then Work. As only the second takes
// it, the refusal lies in the target and not in the data.
TEST_F(MessageDragsRoad, RowsDroppedOnTheShortcutOfTheShownFolderAreRefused)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        IMailStore& store = *main.MailStore();
        TtwMailbox* in = store.FindMailbox(QStringLiteral("In"));
        TtwMailbox* work = store.CreateMailbox(QStringLiteral("Work"));
        ASSERT_TRUE(in && work);
        StoreMessageText(*in, "From: ann@example.org\r\nSubject: Lunch\r\n\r\nAt noon\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        auto* list = FindWidget<TMessageListPane>(frame);
        auto* shortcuts = FindWidget<TFrmShortcuts>(frame);
        ASSERT_TRUE(list && shortcuts);
        QTreeView* view = list->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return view->model()->rowCount() == 1; }));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        std::unique_ptr<QMimeData> data(list->RowsDragData());
        ASSERT_NE(data, nullptr);

        shortcuts->SetMailboxList(QStringLiteral(":12,In,Work"));
        TFrmSidebar* side = frame.GetSidebarForSection(ssShortcuts);
        ASSERT_NE(side, nullptr);
        side->EnsureSectionVisible(ssShortcuts);
        side->Bar().ExpandSection(ssShortcuts);
        // Row positions are of use only once the tree is laid out and shown, so its section is
        // opened and waited for before rowOf is called.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return shortcuts->Tree->isVisible(); }));
        // Finds the centre of a folder's shortcut among the top-level rows. ASSERT cannot be used
        // in a lambda that returns a value, so a missing row is recorded as a failure and an empty
        // point returned.
        const auto rowOf = [&](const TtwMailbox* folder) {
            for (int i = 0; i < shortcuts->Tree->topLevelItemCount(); ++i)
                if (QTreeWidgetItem* row = shortcuts->Tree->topLevelItem(i); shortcuts->FolderOf(row) == folder)
                    return shortcuts->Tree->visualItemRect(row).center();
            ADD_FAILURE() << "no shortcut row";
            return QPoint();
        };
        QWidget* rows = shortcuts->Tree->viewport();
        // False comes from the refused move event, so no drop was sent at all and In still has its
        // one message.
        EXPECT_FALSE(DropAt(rows, rowOf(in), *data, {})) << "the list shows In: its shortcut takes no rows";
        EXPECT_EQ(Subjects(in), QStringList({"Lunch"}));
        ASSERT_TRUE(DropAt(rows, rowOf(work), *data, {}));
        EXPECT_EQ(Subjects(work), QStringList({"Lunch"}));
        // No key was held, so the message moved: In, with one message before, is now empty.
        EXPECT_TRUE(Subjects(in).isEmpty());
    });
}
