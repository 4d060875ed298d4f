// Sorting: every key with its ties, links, local time, the header and menu.
#include "ListTestSupport.h"

// Checks the order in which the message list shows its rows. Each test fills folders with entries
// in memory, opens one through the fixture, changes the sort keys and compares the rows with an
// expected list. Order() sorts twice, first by natural order and then by the keys under test, so a
// result does not depend on the case before it. It reads the rows back through user column 2,
// which therefore has to be filled for each entry it is to name. The last test goes through the
// header and menu handlers instead, and checks where the chosen keys are stored.
class ListSorting : public TListFixture {
protected:
    // Entries named by their subject "n<k>" in list order.
    QStringList Order(int key, int key2, bool ascending)
    {
        // Ties keep the order the rows have: start from the natural one.
        List.SortColumn = List.SortColumn2 = kNaturalOrder;
        // The direction is reset as well: a descending natural pass would leave the rows reversed,
        // and ties in the second pass would come out backwards.
        List.SortAscending = true;
        List.SortIndex();
        List.SortColumn = key;
        List.SortColumn2 = key2;
        List.SortAscending = ascending;
        List.SortIndex();
        QStringList names;
        // Data is used without a null check, so this works only while each row stands for an
        // entry.
        List.Rows().ForEach([&](TIndexRow* r) { names << r->Data->GetUserColumn(2); });
        return names;
    }
};

// All cases run on one opened list, one after another. The four entries are built so that each key
// has ties or needs its own rule: n1 and n3 share sender, size and priority, n0 and n2 share a
// mark, and "b" and "B" differ in case alone.
TEST_F(ListSorting, EveryKeyWithItsTies)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    struct TValues {
        const char* Subject;
        const char* From;
        int Length;
        int Mark;
        int Priority;
        bool Unread;
        quint8 Flags;
        bool Attachment;
        bool Local;
        const char* User1;
    };
    const TValues values[] = {
        {"Re: beta", "Zed <z@x>", 300, 2, 3, false, ifReplied, true, true, "b"},
        {"alpha", "adam <a@x>", 100, 0, 1, true, 0, false, false, "B"},
        {"Fwd: Alpha", "Bea <b@x>", 200, 2, 5, false, ifForwarded, false, true, "a"},
        {"gamma", "adam <a@x>", 100, 8, 1, false, 0, true, true, "c"},
    };
    // Numbers the entries in the order they are added, which is the natural order, so a tie that
    // falls back on it reads as rising numbers.
    int n = 0;
    for (const TValues& v : values) {
        TIndexItem* item = AddItem(box, QString::fromUtf8(v.Subject));
        item->From = QString::fromUtf8(v.From);
        item->Length = v.Length;
        item->Mark = qint8(v.Mark);
        item->Priority = qint8(v.Priority);
        item->Unread = v.Unread;
        item->Flags = v.Flags;
        item->HasAttachment = v.Attachment;
        item->BodyLocal = v.Local;
        item->SetUserColumn(0, QString::fromUtf8(v.User1));
        item->SetUserColumn(2, QStringLiteral("n%1").arg(n++));
    }
    // The keys are set before Open() because opening loads them into the list; this folder has
    // none of its own.
    Settings.Program.Sort = kNaturalOrder;
    Settings.Program.Sort2 = kNaturalOrder;
    Open(box);
    // The direction covers both keys. By sender, then mark, descending, gives n0 (Zed), n2 (Bea),
    // then the two adam entries with mark 8 (n3) before mark 0 (n1). Ascending by status puts the
    // plain read entry first, then forwarded, replied and unread.
    const struct {
        int Key, Key2;
        bool Ascending;
        QStringList Order;
    } cases[] = {
        {kNaturalOrder, kNaturalOrder, true, {"n0", "n1", "n2", "n3"}},
        {kNaturalOrder, kNaturalOrder, false, {"n3", "n2", "n1", "n0"}},
        // "alpha" and "Fwd: Alpha" tie once the prefix goes: natural order decides.
        {lcSubject, kNaturalOrder, true, {"n1", "n2", "n0", "n3"}},
        {lcSubject, kNaturalOrder, false, {"n3", "n0", "n2", "n1"}},
        {lcFrom, lcSize, true, {"n1", "n3", "n2", "n0"}},
        {lcFrom, lcMark, true, {"n1", "n3", "n2", "n0"}},
        {lcFrom, lcMark, false, {"n0", "n2", "n3", "n1"}},
        {lcSize, lcSubject, true, {"n1", "n3", "n2", "n0"}},
        {lcUser1, kNaturalOrder, true, {"n2", "n0", "n1", "n3"}},
        {lcStatus, kNaturalOrder, true, {"n3", "n2", "n0", "n1"}},
        {lcAttachment, kNaturalOrder, true, {"n1", "n2", "n0", "n3"}},
        {lcDownloaded, kNaturalOrder, true, {"n1", "n0", "n2", "n3"}},
        {lcMark, lcSubject, true, {"n1", "n2", "n0", "n3"}},
        {lcPriority, lcSize, true, {"n1", "n3", "n0", "n2"}},
        // Ties in both keys keep the order the rows have.
        {lcPriority, lcPriority, true, {"n1", "n3", "n0", "n2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Order(c.Key, c.Key2, c.Ascending), c.Order) << c.Key << "/" << c.Key2 << " " << c.Ascending;
}

// Rows that are in order already stay as they are; one out of place anywhere,
// the last included, is sorted in, ties keeping the order the rows have.
TEST_F(ListSorting, RowsInOrderAndOneOutOfPlace)
{
    // Entry n<k> has size Sizes[k]. With {1, 2, 2, 3, 0} ascending only n4 moves, from the end to
    // the top, and the equal n1 and n2 stay in that order. They do so in the descending cases too:
    // a tie is not reversed with the direction.
    const struct {
        QList<int> Sizes;
        bool Ascending;
        QStringList Order;
    } cases[] = {
        {{1, 2, 2, 3, 4}, true, {"n0", "n1", "n2", "n3", "n4"}},
        {{1, 2, 2, 3, 0}, true, {"n4", "n0", "n1", "n2", "n3"}},
        {{5, 1, 2, 3, 4}, true, {"n1", "n2", "n3", "n4", "n0"}},
        {{1, 2, 4, 3, 5}, true, {"n0", "n1", "n3", "n2", "n4"}},
        {{4, 3, 3, 2, 1}, false, {"n0", "n1", "n2", "n3", "n4"}},
        {{4, 3, 3, 2, 9}, false, {"n4", "n0", "n1", "n2", "n3"}},
    };
    int boxes = 0;
    for (const auto& c : cases) {
        TtwMailbox* box = AddBox(QStringLiteral("Box%1").arg(++boxes));
        for (int n = 0; n < c.Sizes.size(); ++n) {
            // The subjects are all equal, so size is the only column set here that tells the rows
            // apart on purpose.
            TIndexItem* item = AddItem(box, QStringLiteral("s"));
            item->Length = c.Sizes[n];
            item->SetUserColumn(2, QStringLiteral("n%1").arg(n));
        }
        Open(box);
        // Passing size as both keys leaves the second with nothing to decide, so ties show the
        // order the rows had before.
        EXPECT_EQ(Order(lcSize, lcSize, c.Ascending), c.Order) << c.Sizes.size() << " " << c.Ascending;
    }
}

TEST_F(ListSorting, SentInLocalTimeAndLinksAsThemselves)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    // 10:00 at +02:00 was before 09:30 at +00:00.
    TIndexItem* east = AddItem(box, QStringLiteral("east"));
    east->Date = DateTimeUtil::EncodeDateTime(2026, 3, 1, 10, 0, 0);
    // The offset is in minutes, so this entry was sent at 08:00 UTC, ahead of the other at 09:30
    // UTC.
    east->ZoneOffset = 120;
    east->SetUserColumn(2, QStringLiteral("east"));
    TIndexItem* west = AddItem(box, QStringLiteral("west"));
    west->Date = DateTimeUtil::EncodeDateTime(2026, 3, 1, 9, 30, 0);
    west->ZoneOffset = 0;
    west->SetUserColumn(2, QStringLiteral("west"));
    Open(box);
    Settings.Program.DisplayLocalTime = true;
    EXPECT_EQ(Order(lcSent, kNaturalOrder, true), (QStringList{"east", "west"}));
    // Without local time the dates compare as written, 09:30 before 10:00, and the offsets no
    // longer count. Order() sorts anew, so the list need not be reopened.
    Settings.Program.DisplayLocalTime = false;
    EXPECT_EQ(Order(lcSent, kNaturalOrder, true), (QStringList{"west", "east"}));

    // Two links compare by the folders they stand for, a link and an entry
    // by the folders that hold them.
    TtwMailbox* search = AddBox(QStringLiteral("Search"), nullptr, mtSearch);
    // Zulu gets its link first, so natural order is the reverse of the order by folder name and
    // cannot pass for it.
    TtwMailbox* zulu = AddBox(QStringLiteral("Zulu"));
    TtwMailbox* alpha = AddBox(QStringLiteral("Alpha"));
    TIndexItem* toZulu = AddItem(search, QStringLiteral("l1"));
    // A source folder makes the entry a link: it sits in Search but stands for a message in Zulu.
    toZulu->SourceMailbox = zulu;
    toZulu->SetUserColumn(2, QStringLiteral("toZulu"));
    TIndexItem* toAlpha = AddItem(search, QStringLiteral("l2"));
    toAlpha->SourceMailbox = alpha;
    toAlpha->SetUserColumn(2, QStringLiteral("toAlpha"));
    Open(search);
    EXPECT_EQ(Order(lcFolder, kNaturalOrder, true), (QStringList{"toAlpha", "toZulu"}));
    EXPECT_EQ(List.GetIndexColumnText(lcFolder, toZulu), QStringLiteral("Zulu"));
    // Without a source this is a plain entry of Search. Both rows are now held by the same folder
    // and tie, so natural order puts toZulu first.
    toAlpha->SourceMailbox = nullptr;
    EXPECT_EQ(Order(lcFolder, kNaturalOrder, true), (QStringList{"toZulu", "toAlpha"}));
}

TEST_F(ListSorting, HeaderClicksAndTheSortMenu)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    AddItem(box, QStringLiteral("b"));
    AddItem(box, QStringLiteral("a"));
    Settings.Program.Sort = lcReceived;
    Settings.Program.Sort2 = lcSent;
    Open(box);
    // A click on a new column makes it the primary key, ascending, and moves the old primary,
    // lcReceived, to second place; lcSent drops out.
    List.IndexTreeHeaderColumnClick(lcSubject);
    EXPECT_EQ(List.SortColumn, lcSubject);
    EXPECT_EQ(List.SortColumn2, lcReceived);
    EXPECT_TRUE(List.SortAscending);
    EXPECT_EQ(Shape(), (QStringList{"a", "b"}));
    List.IndexTreeHeaderColumnClick(lcSubject);
    EXPECT_EQ(List.SortColumn2, lcReceived) << "the second click keeps the secondary key";
    EXPECT_FALSE(List.SortAscending);
    EXPECT_EQ(Shape(), (QStringList{"b", "a"}));
    // The folder has no keys of its own here, so the clicks are kept in the program settings.
    EXPECT_EQ(Settings.Program.Sort, lcSubject);
    EXPECT_EQ(Settings.Program.Sort2, lcReceived);

    // A folder with its own keys keeps them.
    box->SortCol = lcSize;
    // The list itself was still sorted by subject, so subject becomes the second key, not the
    // lcSize just put into the folder.
    List.IndexTreeHeaderColumnClick(lcFrom);
    EXPECT_EQ(box->SortCol, lcFrom);
    EXPECT_EQ(box->SortCol2, lcSubject);
    EXPECT_TRUE(box->SettingsChanged);
    EXPECT_EQ(Settings.Program.Sort, lcSubject);

    // The menu keeps the secondary key; the direction follows "Ascending".
    List.MenuAscendClick(true);
    EXPECT_TRUE(List.SortAscending);
    // A header click would have moved lcFrom into second place; the menu replaces the primary key
    // alone.
    List.SortMenuClick(lcMark);
    EXPECT_EQ(List.SortColumn, lcMark);
    EXPECT_EQ(List.SortColumn2, lcSubject);
    EXPECT_TRUE(List.SortAscending);
    List.MenuAscendClick(false);
    EXPECT_FALSE(List.SortAscending);
    EXPECT_EQ(List.SortColumn, lcMark);
}
