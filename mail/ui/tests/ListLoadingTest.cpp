// The list's entries and rows: which entries it collects, the rows it makes,
// new entries, removal, the selection walks, the brackets and the model.
#include "ListTestSupport.h"

#include <QSignalSpy>

#include <memory>
#include <vector>

namespace {

// Drives the mail list through its fixture: a test builds folders with AddBox and entries with
// AddItem, sets the options it needs, calls Open, and compares three views of the result. ItemList
// holds the collected entries, Shape the rows as shown with ">" before a reply, and Model what the
// view is told. Settings come before Open because Open collects the entries and builds the rows
// from them. Later changes go through the list's own calls, and signal spies and host counters
// show how often the view and status bar hear of them. The last test works on TIndexRows alone,
// without a list.
QStringList Subjects(const TIndexItems& items)
{
    QStringList s;
    for (const TIndexItem* i : items)
        s << i->Subject;
    return s;
}

} // namespace

class ListLoading : public TListFixture {};

TEST_F(ListLoading, SubFoldersComeFirstDeepestFirstAndOnlyOwnRowsShow)
{
    // C lies in B and B in A, so the deepest entry c1 is collected first, then b1, then A's own a1
    // and a2. The sub-folder entries are in ItemList but get no row, which is why Shape is
    // shorter.
    TtwMailbox* a = AddBox(QStringLiteral("A"));
    TtwMailbox* b = AddBox(QStringLiteral("B"), a);
    TtwMailbox* c = AddBox(QStringLiteral("C"), b);
    TtwMailbox* locked = AddBox(QStringLiteral("Locked"), a);
    locked->Protected = true;
    // A has no password yet, so p1 stays out of the first collection.
    locked->SetProtectionPassword(QStringLiteral("secret"));
    AddItem(a, QStringLiteral("a1"));
    AddItem(b, QStringLiteral("b1"));
    AddItem(c, QStringLiteral("c1"));
    AddItem(locked, QStringLiteral("p1"));
    AddItem(a, QStringLiteral("a2"));

    Open(a);
    EXPECT_EQ(Subjects(List.ItemList), (QStringList{"c1", "b1", "a1", "a2"}));
    EXPECT_EQ(Shape(), (QStringList{"a1", "a2"}));
    EXPECT_EQ(Host.FolderCaption, QStringLiteral("A"));

    // The same password opens the protected sub-folder's entries to the list.
    a->Protected = true;
    a->SetProtectionPassword(QStringLiteral("secret"));
    Open(a);
    EXPECT_TRUE(Subjects(List.ItemList).contains(QStringLiteral("p1")));
    // The passwords now differ again, so the next Open collects A without p1.
    a->SetProtectionPassword(QStringLiteral("other"));
    Open(a);
    EXPECT_FALSE(Subjects(List.ItemList).contains(QStringLiteral("p1")));
}

// A folder's list collects its own entries in the folder's order, skipping
// another folder's entry found among them, and keeps what it collected while
// the folder changes behind it until it is told.
TEST_F(ListLoading, AFoldersOwnEntriesAreCollectedInItsOrder)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    TtwMailbox* other = AddBox(QStringLiteral("Other"));
    for (const char* subject : {"m1", "m2", "m3"})
        AddItem(box, QString::fromLatin1(subject));
    Open(box);
    EXPECT_EQ(Subjects(List.ItemList), (QStringList{"m1", "m2", "m3"}));

    // AddItem puts m4 into the folder without a call to the list, so ItemList keeps its three
    // entries until Open collects again.
    AddItem(box, QStringLiteral("m4"));
    EXPECT_EQ(Subjects(List.ItemList), (QStringList{"m1", "m2", "m3"}));

    TIndexItem* foreign = AddItem(other, QStringLiteral("o1"));
    // Just the two Items lists are edited, so the entry itself still belongs to Other. That
    // mismatch is what the collection has to notice.
    other->Items.removeOne(foreign);
    box->Items.insert(1, foreign);
    Open(box);
    EXPECT_EQ(Subjects(List.ItemList), (QStringList{"m1", "m2", "m3", "m4"}));
    EXPECT_EQ(Shape(), (QStringList{"m1", "m2", "m3", "m4"}));
    // The list lets go of its entries before the folders are changed back, and the foreign entry
    // returns to its own folder before the test ends.
    List.Clear();
    box->Items.removeOne(foreign);
    other->Items.append(foreign);
}

TEST_F(ListLoading, RefreshIntervalGrowsWithTheListUpTo1500)
{
    // The three points fit 250 plus an eighth of the count, capped at 1500: 800 entries give 250 +
    // 100 = 350, and 12000 would give 1750 without the cap.
    const struct {
        int Items;
        int Interval;
    } cases[] = {{12000, 1500}, {800, 350}, {0, 250}};
    for (const auto& c : cases) {
        TtwMailbox* box = AddBox(QStringLiteral("Box%1").arg(c.Items));
        for (int i = 0; i < c.Items; ++i)
            AddItem(box, QStringLiteral("s"));
        Open(box);
        EXPECT_EQ(Host.RefreshInterval, c.Interval) << c.Items;
    }
}

TEST_F(ListLoading, DeletedEntriesGetNoRowAndLoseTheirRowWhenUpdated)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    TIndexItem* gone = AddItem(box, QStringLiteral("gone"));
    gone->Deleted = true;
    TIndexItem* root = AddItem(box, QStringLiteral("root"), QStringLiteral("<r@x>"));
    TIndexItem* reply = AddItem(box, QStringLiteral("Re: root"));
    // A reply is threaded by its InReplyTo matching the MessageId of the root, so both must be set
    // before Open builds the rows.
    reply->InReplyTo = QStringLiteral("<r@x>");
    Settings.Program.ThreadMessages = true;
    Open(box);
    EXPECT_EQ(RowOfItem(gone), nullptr);
    EXPECT_EQ(Shape(), (QStringList{"root", ">Re: root"}));
    // Three entries are in the folder, but the deleted one is left out of this count as well as
    // out of the rows.
    EXPECT_EQ(List.IndexedCount(), 2);

    // The replies of a removed row stay in the list in its place.
    root->Deleted = true;
    // The list does not look at Deleted until it is told. This call finds the flag set, drops the
    // root's row and moves the reply up to the top level, so its ">" goes.
    List.UpdateIndexItem(root);
    EXPECT_EQ(RowOfItem(root), nullptr);
    EXPECT_EQ(Shape(), (QStringList{"Re: root"}));
    EXPECT_EQ(List.Model().rowCount(), 1);
}

TEST_F(ListLoading, NestedBracketsSortAndReportOnceWhenTheOutermostCloses)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    AddItem(box, QStringLiteral("b"));
    Settings.Program.Sort = lcSubject;
    Settings.Program.PersistentSorting = true;
    Open(box);
    // Open makes reports of its own, so later counts are measured from here.
    const int reports = Host.StatusBarUpdates;

    List.BeginUpdate();
    List.BeginUpdate();
    // Two brackets are open and one closes, so one is left and BulkUpdate must still be true.
    List.EndUpdate();
    EXPECT_TRUE(List.BulkUpdate());
    TIndexItem* a = AddItem(box, QStringLiteral("a"));
    List.OnItemAdded(box, a);
    EXPECT_EQ(Shape(), (QStringList{"b", "a"})) << "no sort inside the bracket";
    EXPECT_EQ(Host.StatusBarUpdates, reports);
    // Closing the last bracket does the work put off inside it: "b", "a" becomes "a", "b", and the
    // status bar hears of it once.
    List.EndUpdate();
    EXPECT_FALSE(List.BulkUpdate());
    EXPECT_EQ(Shape(), (QStringList{"a", "b"}));
    EXPECT_EQ(Host.StatusBarUpdates, reports + 1);

    // Outside a bracket a new entry is sorted in at once.
    TIndexItem* c = AddItem(box, QStringLiteral("0"));
    List.OnItemAdded(box, c);
    EXPECT_EQ(Shape(), (QStringList{"0", "a", "b"}));
    EXPECT_EQ(List.Model().rowCount(), 3);
}

// A search's links arrive together: sorted in once, threaded, one model
// reset and one status report; an entry of another folder gets no row.
TEST_F(ListLoading, EntriesAddedTogetherSortOnceAndResetTheModelOnce)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    TtwMailbox* other = AddBox(QStringLiteral("Other"));
    AddItem(box, QStringLiteral("m"));
    Settings.Program.Sort = lcSubject;
    Settings.Program.PersistentSorting = true;
    Settings.Program.ThreadMessages = true;
    Open(box);
    const int reports = Host.StatusBarUpdates;
    // The spies start after Open, so the resets made while opening are not counted.
    QSignalSpy resets(&List.Model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&List.Model(), &QAbstractItemModel::rowsInserted);

    // The batch mixes the cases on purpose: it is out of sort order, holds an entry of Other at
    // index 1, and has a reply that arrives after its root.
    QList<TIndexItem*> added{AddItem(box, QStringLiteral("z"), QStringLiteral("<z@x>")),
                             AddItem(other, QStringLiteral("elsewhere")), AddItem(box, QStringLiteral("b"))};
    TIndexItem* reply = AddItem(box, QStringLiteral("Re: z"));
    reply->InReplyTo = QStringLiteral("<z@x>");
    added << reply << AddItem(box, QStringLiteral("a"));
    List.ItemsAdded(box, added);

    EXPECT_EQ(Shape(), (QStringList{"a", "b", "m", "z", ">Re: z"}));
    // The sum allows either a reset or one insertion, but not both and not one signal per entry.
    EXPECT_EQ(resets.count() + inserts.count(), 1) << "one change for the view";
    EXPECT_EQ(Host.StatusBarUpdates, reports + 1);
    EXPECT_FALSE(List.ItemList.contains(added[1]));
    // Five are left: "m" from before and the four of this folder; the one from Other is not
    // collected either.
    EXPECT_EQ(List.ItemList.size(), 5);
}

TEST_F(ListLoading, ANewEntryTheMessageWindowWaitsForIsShown)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    AddItem(box, QStringLiteral("a"));
    Open(box);
    // The entry is made by hand instead of with AddItem, so that the host is already waiting for
    // it when the list is told.
    TIndexItem* awaited = new TIndexItem;
    awaited->Mailbox = box;
    awaited->Subject = QStringLiteral("awaited");
    Host.Awaited = awaited;
    box->Items.append(awaited);
    List.ItemAdded(box, awaited);
    // The wait ends with the first match. Were the pointer kept, a later notice for the same entry
    // could open the preview again.
    EXPECT_EQ(Host.Awaited, nullptr);
    EXPECT_TRUE(Host.Calls.contains(QStringLiteral("OpenSelectedInPreview")));
    EXPECT_NE(RowOfItem(awaited), nullptr);
}

TEST_F(ListLoading, TheCollapsedThreadsRepliesCountAsSelected)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    TIndexItem* root = AddItem(box, QStringLiteral("root"), QStringLiteral("<r@x>"));
    TIndexItem* reply = AddItem(box, QStringLiteral("Re: root"), QStringLiteral("<q@x>"));
    reply->InReplyTo = QStringLiteral("<r@x>");
    TIndexItem* other = AddItem(box, QStringLiteral("other"));
    Settings.Program.ThreadMessages = true;
    Open(box);
    ASSERT_EQ(Shape(), (QStringList{"root", ">Re: root", "other"}));
    TIndexRow* rootRow = RowOfItem(root);
    rootRow->Expanded = false;
    List.SelectOnly(rootRow);
    // The replies count as selected just while their root is collapsed, so the flag is set again
    // after SelectOnly and the test does not depend on what selecting does to it.
    rootRow->Expanded = false;

    QList<TIndexItem*> walked;
    for (TIndexItem* i = List.GetFirstSelected(true); i; i = List.GetNextSelected(i))
        walked << i;
    EXPECT_EQ(walked, (QList<TIndexItem*>{root, reply}));
    // The argument given to GetFirstSelected also governs the GetNextSelected calls that follow:
    // after true, the step from root led to the reply, and after false the same step ends the
    // walk.
    EXPECT_EQ(List.GetFirstSelected(false), root);
    EXPECT_EQ(List.GetNextSelected(root), nullptr);
    EXPECT_TRUE(List.IsSelected(RowOfItem(reply)));
    EXPECT_FALSE(List.IsSelected(RowOfItem(other)));
    EXPECT_EQ(List.SelectedItems(), (QList<TIndexItem*>{root, reply}));
}

TEST_F(ListLoading, OneResetPerPopulationAndFilterChange)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    for (int i = 0; i < 50; ++i)
        AddItem(box, QStringLiteral("subject %1").arg(i));
    QSignalSpy resets(&List.Model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&List.Model(), &QAbstractItemModel::rowsInserted);
    Open(box);
    EXPECT_EQ(List.Model().rowCount(), 50);
    EXPECT_LE(resets.count(), 2) << "Clear and population";
    resets.clear();

    // "subject 1" matches itself and "subject 10" to "subject 19", which makes the 11 rows
    // expected below.
    List.View.FocusText = QStringLiteral("subject 1");
    List.FilterView(true);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(List.Model().rowCount(), 11);
    EXPECT_EQ(inserts.count(), 0);

    QSignalSpy layouts(&List.Model(), &QAbstractItemModel::layoutChanged);
    // Sorting moves rows without adding or removing any, so it is announced as a layout change and
    // the reset count stays at the one from the filter.
    List.IndexTreeHeaderColumnClick(lcSubject);
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(resets.count(), 1);
}

TEST_F(ListLoading, ModelTextsAndTheUnavailableNotice)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    TIndexItem* item = AddItem(box, QStringLiteral("Hello"));
    item->From = QStringLiteral("\"Ann Smith\" <ann@example.org>");
    item->Length = 1024;
    Open(box);
    const QModelIndex row = List.Model().index(0, lcSubject);
    EXPECT_EQ(row.data().toString(), QStringLiteral("Hello"));
    // The From column shows the display name without its quotes and address.
    EXPECT_EQ(row.siblingAtColumn(lcFrom).data().toString(), QStringLiteral("Ann Smith"));
    // A Length of 1024 shows as 2, so the column is not a plain division by 1024.
    EXPECT_EQ(row.siblingAtColumn(lcSize).data().toString(), QStringLiteral("2"));

    List.MailboxUnavailable();
    EXPECT_TRUE(List.Unavailable);
    // The notice is a row of the model with no entry behind it. It is disabled so that it cannot
    // be picked like a message, and Clear takes it away with the flag.
    EXPECT_EQ(List.Model().rowCount(), 1);
    EXPECT_EQ(List.Model().index(0, 0).data().toString(), QStringLiteral("Mailbox unavailable"));
    EXPECT_FALSE(List.Model().flags(List.Model().index(0, 0)) & Qt::ItemIsEnabled);
    List.Clear();
    EXPECT_FALSE(List.Unavailable);
    EXPECT_EQ(List.Model().rowCount(), 0);
}

TEST_F(ListLoading, ReopeningSelectsTheRememberedEntry)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    AddItem(box, QStringLiteral("a"));
    TIndexItem* b = AddItem(box, QStringLiteral("b"));
    AddItem(box, QStringLiteral("c"));
    Open(box);
    List.SelectOnly(RowOfItem(b));
    // Unload stores the selection in the folder before it drops the rows, and resets each entry's
    // Node, since the entries outlive their rows.
    List.Unload();
    EXPECT_EQ(box->RememberedItem, b);
    EXPECT_EQ(List.CurrentMailbox, nullptr);
    EXPECT_EQ(b->Node, nullptr);

    Open(box);
    // Here the remembered entry is turned back into a selection after the rows have been built
    // anew.
    List.ScrollLastIntoView(true);
    EXPECT_EQ(List.GetSelected(), b);
}

TEST_F(ListLoading, AFreedEntryLeavesTheList)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    AddItem(box, QStringLiteral("a"));
    AddItem(box, QStringLiteral("b"));
    Open(box);
    // The list is still open and gets no direct call here, so it has to drop its rows itself when
    // the folder frees the entries, or it would keep pointers to freed memory.
    box->FreeItems();
    EXPECT_EQ(List.TotalCount(), 0);
    EXPECT_EQ(List.Model().rowCount(), 0);
}

// A large list's rows lie side by side in shared blocks. Rows taken out (the
// first half whole, then every third) and made again each find their own
// entry, and the order stays the order they were added in.
TEST(IndexRows, ManyRowsTakenOutAndMadeAgain)
{
    constexpr int kCount = 40000;
    std::vector<std::unique_ptr<TIndexItem>> items;
    // Declared after the entries, so it is destroyed before them and its rows never outlast what
    // they point to.
    TIndexRows rows;
    for (int n = 0; n < kCount; ++n) {
        items.push_back(std::make_unique<TIndexItem>());
        items.back()->MsgNo = n;
        rows.Add(items.back().get(), nullptr, false);
    }
    // Takes out 0 to 19999 and, above that, the 6667 multiples of three, leaving 13333 rows.
    const auto takenOut = [](int n) { return n < kCount / 2 || n % 3 == 0; };
    std::vector<int> expected;
    for (int n = 0; n < kCount; ++n) {
        if (takenOut(n))
            rows.Remove(RowOfItem(items[size_t(n)].get()));
        else
            expected.push_back(n);
    }
    rows.Collect();
    ASSERT_EQ(rows.Count(), int(expected.size()));
    for (int n = 0; n < kCount; ++n)
        if (takenOut(n)) {
            ASSERT_EQ(items[size_t(n)]->Node, nullptr) << n;
            rows.Add(items[size_t(n)].get(), nullptr, false);
            // A row made again goes to the end, so the expected order is the kept entries first,
            // from 20000, 20002, 20003 on, and then the taken-out ones from 0 up.
            expected.push_back(n);
        }
    std::vector<int> order;
    rows.ForEach([&](const TIndexRow* row) {
        order.push_back(row->Data->MsgNo);
        // Checks the link both ways: the row names its entry, and the entry's Node leads back to
        // the same row.
        EXPECT_EQ(RowOfItem(row->Data), row);
    });
    EXPECT_EQ(order, expected);
    rows.Clear();
    rows.Collect();
    EXPECT_TRUE(rows.Empty());
    EXPECT_EQ(items.front()->Node, nullptr);
}
