// The folder tree's control over real mailboxes: captions as HTML, emphasis,
// count columns, icons, and rows that go with their items.
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/tests/support/CRecordingStoreHost.h"
#include "mail/model/IStoreRows.h"
#include "mail/model/tests/MailboxTools.h"
#include "mail/model/tests/support/TreeHostFake.h"
#include "mail/ui/CFolderRowColours.h"
#include "mail/ui/forms/FFolderTree.h"
#include "shell/CArtwork.h"
#include "shell/CMailboxTreeStore.h"
#include "shell/CSkin.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks the folder tree widget over real mailboxes, with a recording store host and a fake tree
// host bound for the length of each test. Some tests attach one level by hand and read captions,
// counts, icons and the removal of a row. The long one lets Init lay out a whole store under
// several sets of options, then adds members and expects the view to follow. Rows and mailboxes
// refer to each other, so the rows are cleared while both the view and the mailboxes still exist.
class FolderTreeView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Tree.Directory = Dir.path();
    }
    // Without a level the mailbox goes to the top of the tree.
    TtwMailbox* Box(const QString& name, int type, int total, int unread, TtwMailboxes* level = nullptr)
    {
        return AddCountedMailbox(level ? *level : Tree, name, type, total, unread);
    }

    // Members are destroyed in reverse order: Tree goes first, while both hosts are still bound,
    // and each binding ends before the host it points to.
    QTemporaryDir Dir;
    TRecordingStoreHost StoreHost;
    TScopedStoreHost BoundStore{&StoreHost};
    TTreeHostFake TreeHost;
    TScopedTreeHost BoundTree{&TreeHost};
    TtwMailboxes Tree;
    TSkin Skin;
};

} // namespace

TEST_F(FolderTreeView, RowsShowTheStoresCaptions)
{
    TtwMailbox* in = Box(QStringLiteral("In"), mtIn, 10, 2);
    TtwMailbox* out = Box(QStringLiteral("Out"), mtOut, 3, 0);
    TtwMailbox* rd = Box(QStringLiteral("R&D"), mtUser, 0, 0);
    {
        // The inner scope ends the view before the fixture's tree goes.
        TFolderTreeView view(Skin);
        view.ShowCountColumns(true, true);
        view.resize(260, 160);
        // Attaching the level creates the rows and sets each mailbox's FolderNode, which the
        // lookups below start from.
        view.AttachLevel(Tree, view.RootRow());
        ASSERT_EQ(view.topLevelItemCount(), 3);
        QTreeWidgetItem* inItem = view.ItemOf(in->FolderNode);
        ASSERT_TRUE(inItem);
        EXPECT_TRUE(inItem->text(0).startsWith(QStringLiteral("<html>")));
        EXPECT_TRUE(inItem->text(0).contains(QStringLiteral(" (2)"))) << qPrintable(inItem->text(0));
        EXPECT_EQ(inItem->text(1), QStringLiteral("10"));
        EXPECT_EQ(inItem->text(2), QStringLiteral("2"));
        EXPECT_EQ(in->FolderNode->ImageIndex(), 4);
        EXPECT_FALSE(inItem->icon(0).isNull()) << "numbered icon from the artwork";
        // The number in a caption depends on the folder: In shows its 2 unread of 10, while Out
        // has none unread and shows its total of 3.
        EXPECT_TRUE(view.ItemOf(out->FolderNode)->text(0).contains(QStringLiteral(" (3)")));
        // Captions are HTML, so an ampersand in a folder name has to be escaped or it could be
        // read as markup.
        EXPECT_TRUE(view.ItemOf(rd->FolderNode)->text(0).contains(QStringLiteral("R&amp;D")));
        // A count of zero is shown as a dash.
        EXPECT_EQ(view.ItemOf(rd->FolderNode)->text(2), QStringLiteral("-"));

        // New mail makes the row bold in the new-mail colours.
        in->NewMailCount = 1;
        // The count was set on the mailbox directly; RefreshNode makes the existing row take it
        // up.
        in->RefreshNode();
        EXPECT_TRUE(inItem->font(0).bold());

        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        const QString folder = qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath());
        view.grab().save(folder + QStringLiteral("/folder-tree.png"));

        // A deleted row goes with its item; the mailbox forgets it.
        IFolderTreeRow* row = rd->FolderNode;
        // Removing R&D leaves In and Out, so Out must still be found from the item at index 1.
        row->Delete();
        EXPECT_EQ(view.topLevelItemCount(), 2);
        EXPECT_EQ(view.RowOf(view.topLevelItem(1)), out->FolderNode);
        // The mailboxes outlive the view, so they let go of their rows before its scope ends.
        Tree.ClearTreeNodes();
    }
}

// Rows of one kind show one picture, decoded once for them all (a tree of
// hundreds of folders once decoded its file anew for each row): the artwork's.
TEST_F(FolderTreeView, RowsOfOneKindShareOnePicture)
{
    for (int i = 0; i < 3; ++i)
        Box(QStringLiteral("Folder %1").arg(i), mtUser, 1, 0);
    TFolderTreeView view(Skin);
    view.AttachLevel(Tree, view.RootRow());
    ASSERT_EQ(view.topLevelItemCount(), 3);
    const int index = view.RowOf(view.topLevelItem(0))->ImageIndex();
    const QIcon first = view.topLevelItem(0)->icon(0);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(view.RowOf(view.topLevelItem(i))->ImageIndex(), index);
        // Copies of one QIcon share a cache key, while an icon decoded separately gets its own.
        // Equal keys therefore prove sharing, which a comparison of pixels would not.
        EXPECT_EQ(view.topLevelItem(i)->icon(0).cacheKey(), first.cacheKey()) << "row " << i;
    }
    const QImage artwork(Artwork::FolderIconPath(index));
    ASSERT_FALSE(artwork.isNull());
    // QImage compares formats differently from plain pixels, so both sides are brought to ARGB32.
    // Asking for the artwork's own size avoids scaling.
    EXPECT_EQ(first.pixmap(artwork.size()).toImage().convertToFormat(QImage::Format_ARGB32),
              artwork.convertToFormat(QImage::Format_ARGB32));
    Tree.ClearTreeNodes();
}

TEST(FolderRowColours, ByName)
{
    TSkin skin;
    skin.TagBack = 0x123456;
    // The name is matched without regard to case. An unknown or empty name returns the last
    // argument, here 7.
    EXPECT_EQ(SkinColourByName(skin, QStringLiteral("TagBack"), 7), 0x123456);
    EXPECT_EQ(SkinColourByName(skin, QStringLiteral("tagback"), 7), 0x123456);
    EXPECT_EQ(SkinColourByName(skin, QStringLiteral("NoSuchColour"), 7), 7);
    EXPECT_EQ(SkinColourByName(skin, QString(), 7), 7);
}

namespace {

// The top-level rows as plain text, hidden ones marked "-".
QStringList TopLevel(const TFolderTreeView& view)
{
    QStringList rows;
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        // The captions are HTML, so a text document strips the markup and leaves the words and
        // counts to compare.
        QTextDocument doc;
        doc.setHtml(view.topLevelItem(i)->text(0));
        rows << (view.topLevelItem(i)->isHidden() ? QStringLiteral("-") : QString()) + doc.toPlainText();
    }
    return rows;
}

} // namespace

// The store of the program over a mail folder: the local tree, the special
// folders and the groups, in the order the options ask for.
TEST(FolderTreeInit, TreesAndGroupsInTheirPlaces)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The hosts are declared before the store and the view, so that they are still bound when
    // those are destroyed.
    TRecordingStoreHost storeHost;
    TScopedStoreHost boundStore{&storeHost};
    TTreeHostFake treeHost;
    TScopedTreeHost boundTree{&treeHost};
    TSkin skin;
    TMailboxTreeStore store;
    store.InitSystemMailboxes(dir.path());
    ASSERT_TRUE(store.InitMailboxes(dir.path(), nullptr));
    TtwMailbox* accounts = store.SystemMailbox(mtOnlineFolders);
    ASSERT_TRUE(accounts && accounts->Children);
    TtwMailbox* server = accounts->Children->AddMailbox(QStringLiteral("Work"), mtUser, 3);
    // A mailbox under the accounts root gets its row through a collection: number 24 is the group
    // captioned Online Folders, and its one member gives the (1).
    store.Collection(24)->Add(server);

    const QStringList local = {"Today", "Contacts", "Calendar", "In", "Out", "Draft", "Sent", "Junk Mail",
                               "Trash", "Quick Guide", "Tasks", "Year", "Planner"};
    struct TCase {
        const char* Name;
        TFolderTreeOptions Options;
        QStringList Before, After;
    };
    // Each of these changes one option from the defaults, so a failing case points at that option.
    TFolderTreeOptions onTop, hidden, noSpecial;
    onTop.ShowOnlineFoldersOnTop = true;
    hidden.ShowOnlineFolders = false;
    noSpecial.ShowSpecialMailboxes = false;
    const TCase cases[] = {
        {"defaults", {}, {}, {"Special Folders", "Online Folders (1)"}},
        {"groups on top", onTop, {"Online Folders (1)"}, {"Special Folders"}},
        {"online folders hidden", hidden, {}, {"Special Folders", "-Online Folders (1)"}},
        {"no special folders", noSpecial, {}, {"Online Folders (1)"}},
    };
    TFolderTreeView view(skin);
    for (const TCase& c : cases) {
        // The same view serves all the cases, so Init must also remove the rows of the case
        // before; leftovers would show up in the comparison.
        view.Init(store, c.Options);
        EXPECT_EQ(TopLevel(view), c.Before + local + c.After) << c.Name;
        // Rows and mailboxes point at each other; the accounts root has none.
        EXPECT_EQ(view.RowOf(view.ItemOf(server->FolderNode)), server->FolderNode) << c.Name;
        EXPECT_EQ(server->FolderNode->ParentRow(), store.Collection(24)->TreeRow) << c.Name;
        EXPECT_EQ(store.Collection(24)->TreeRow->Group(), store.Collection(24)) << c.Name;
        EXPECT_EQ(accounts->FolderNode, nullptr) << c.Name;
        // A hidden group still has its item, listed with a dash in front, but a collection without
        // members has no row at all.
        EXPECT_EQ(store.Collection(23)->TreeRow, nullptr) << "an empty group has no row";
    }
    // The special folders hold New Mail and Search, collapsed unless asked.
    view.Init(store, {});
    TtwMailbox* newMail = store.SystemMailbox(mtNewMail);
    ASSERT_TRUE(newMail->FolderNode);
    QTreeWidgetItem* special = view.ItemOf(newMail->FolderNode)->parent();
    ASSERT_TRUE(special);
    EXPECT_EQ(special->childCount(), 2);
    EXPECT_FALSE(special->isExpanded());
    TFolderTreeOptions expanded;
    expanded.MailboxSystemExpanded = expanded.MailboxAccountsExpanded = true;
    view.Init(store, expanded);
    EXPECT_TRUE(view.ItemOf(newMail->FolderNode)->parent()->isExpanded());
    EXPECT_TRUE(view.ItemOf(store.Collection(24)->TreeRow)->isExpanded());

    // Members that join later reach the view, which observes the store: under their
    // group's row, or with a new group row.
    TtwMailbox* second = accounts->Children->AddMailbox(QStringLiteral("Home"), mtUser, 1);
    // Add alone brings the row: Init is not called again, and the group's caption goes from (1) to
    // (2).
    store.Collection(24)->Add(second);
    EXPECT_EQ(second->FolderNode->ParentRow(), store.Collection(24)->TreeRow);
    TtwMailbox* news = accounts->Children->AddMailbox(QStringLiteral("News"), mtUser, 4);
    // This collection was empty and had no row, so its first member has to create the group row
    // too.
    store.Collection(23)->Add(news);
    // The local folders come first in this layout, so skipping 13 rows leaves just the groups.
    EXPECT_EQ(TopLevel(view).mid(local.size()),
              QStringList({"Special Folders", "Online Folders (2)", "Newsgroups (1)"}));
    TFolderTreeOptions onTopAgain;
    onTopAgain.ShowOnlineFoldersOnTop = true;
    view.Init(store, onTopAgain);
    TtwMailbox* feed = accounts->Children->AddMailbox(QStringLiteral("Feed"), mtUser, 5);
    store.Collection(26)->Add(feed);
    EXPECT_EQ(TopLevel(view).first(), QStringLiteral("Feeds and RSS (1)")) << "groups on top stay on top";

    // With GroupLocals the local top level hangs under one "Local Folders" row.
    TFolderTreeOptions grouped;
    grouped.GroupLocals = true;
    view.Init(store, grouped);
    // All local folders are now children of one row, and the groups stay at the top level beside
    // it.
    EXPECT_EQ(TopLevel(view), QStringList({"Local Folders", "Special Folders", "Online Folders (2)",
                                           "Newsgroups (1)", "Feeds and RSS (1)"}));
    QTreeWidgetItem* localRow = view.topLevelItem(0);
    EXPECT_EQ(localRow->childCount(), local.size());
    EXPECT_TRUE(localRow->isExpanded());
    EXPECT_EQ(view.ItemOf(store.SystemMailbox(mtIn)->FolderNode)->parent(), localRow);
    EXPECT_EQ(view.RowOf(localRow)->Mailbox(), nullptr) << "a row that opens nothing";
    grouped.MailboxLocalExpanded = false;
    view.Init(store, grouped);
    EXPECT_FALSE(view.topLevelItem(0)->isExpanded());
    view.Init(store, onTopAgain);

    view.resize(240, 420);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.grab().save(qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath())
                     + QStringLiteral("/folder-tree-groups.png"));

    // Open and closed icons follow the rows.
    TtwMailboxesCollection* feeds = store.Collection(26);
    IFolderTreeRow* specialRow = store.SystemMailbox(mtSpecialFolders)->FolderNode;
    // Opening comes first and closing second, so both changes are seen on the same rows. The icon
    // must follow without another Init: 12 and 14 when open, 11 and 13 when closed.
    for (bool open : {true, false}) {
        view.ItemOf(feeds->TreeRow)->setExpanded(open);
        view.ItemOf(specialRow)->setExpanded(open);
        EXPECT_EQ(feeds->TreeRow->ImageIndex(), open ? 12 : 11);
        EXPECT_EQ(specialRow->ImageIndex(), open ? 14 : 13);
    }

    // Takes the store because mailboxes and collections hold pointers to the rows; both kinds must
    // be null afterwards, not only the view empty.
    view.ClearItems(store);
    EXPECT_EQ(view.topLevelItemCount(), 0);
    EXPECT_EQ(newMail->FolderNode, nullptr);
    EXPECT_EQ(store.Collection(24)->TreeRow, nullptr);
}
