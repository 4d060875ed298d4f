// Copying, moving and linking between books and groups: drops as a table of
// both sides and the keys held, the submenus, and the menu commands.
#include "ContactsTestHelpers.h"

#include "contacts/CAddressBookService.h"
#include "foundation/tests/TestPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Two books: Home holds Ann, Bob and the group Family (Kid); Work holds Cy.
struct TBooks {
    QTemporaryDir Dir;
    TAddressBookService Service;
    TAddressBook* Home;
    TAddressBook* Work;
    TAddressItem *Ann, *Bob, *Family, *Kid, *Cy;
    QList<TAddressItem*> Selected;

    // Builds the books in memory without loading files. The service is given both books, and the
    // entry pointers stay with the test, so each step can name its entries directly.
    TBooks()
    {
        Home = new TAddressBook;
        Home->Name = QStringLiteral("Home");
        Work = new TAddressBook;
        Work->Name = QStringLiteral("Work");
        // A save caused by a transfer then lands in the temporary directory.
        Home->Folder = Work->Folder = Dir.path() + u'/';
        Service.AddressBooks.Add(Home);
        Service.AddressBooks.Add(Work);
        Ann = AddContact(*Home, QStringLiteral("Ann"), QStringLiteral("ann@x.org"));
        Bob = AddContact(*Home, QStringLiteral("Bob"), QStringLiteral("bob@x.org"));
        Family = AddGroup(*Home, QStringLiteral("Family"));
        Kid = AddContact(*Family->Members(), QStringLiteral("Kid"), QStringLiteral("kid@x.org"));
        Cy = AddContact(*Work, QStringLiteral("Cy"), QStringLiteral("cy@x.org"));
        Service.CurrentBook = Home;
        // Selected is read when the service asks, not now, so a test can change the selection at
        // any time before the call.
        Service.SelectedEntries = [this] { return Selected; };
    }
};

// A list as "Name" per entry, "#Name" for a link (by its target), "Name[...]" for a group.
QString Shape(const TAddressBook* list)
{
    QStringList parts;
    for (const TAddressItem* item : list->Items) {
        // A link is shown by the name of its target, so a link to Ann reads "#Ann". One whose
        // target cannot be found reads "#?" and does not stop the listing.
        const TAddressItem* shown = item->IsLink ? item->ResolveLink() : item;
        QString part = (item->IsLink ? QStringLiteral("#") : QString()) + (shown ? shown->Name : QStringLiteral("?"));
        // Groups are listed by the same function, so a group within a group would show as nested
        // brackets.
        if (item->IsGroup())
            part += u'[' + Shape(item->Members()) + u']';
        parts.append(part);
    }
    return parts.join(u' ');
}

} // namespace

TEST(AddressTransfer, DropsByBothSidesAndTheKeys)
{
    enum TWhat { AnnRow, FamilyRow, CyCard, FamilyNode, NoRow, WorkNode };
    struct TCase {
        TWhat source;
        TWhat target;
        int keys;
        bool done;
        const char* home;
        const char* work;
        const char* why;
    } cases[] = {
        {AnnRow, NoRow, dkNone, false, "Ann Bob Family[Kid]", "Cy", "same book: refused"},
        {AnnRow, FamilyRow, dkShift, true, "Ann Bob Family[Kid #Ann]", "Cy", "Shift onto a group: a link"},
        {AnnRow, FamilyRow, dkNone, true, "Bob Family[Kid Ann]", "Cy", "no key: moved into the group"},
        {AnnRow, WorkNode, dkCtrl | dkShift, true, "Ann Bob Family[Kid]", "Cy Ann", "Ctrl and Shift: a copy"},
        {CyCard, FamilyRow, dkNone, true, "Ann Bob Family[Kid Cy]", "", "a card moved into a group"},
        {FamilyNode, WorkNode, dkShift, true, "Ann Bob Family[Kid]", "Cy Family[Kid]",
         "a group node into another book with Shift: copied with members, a link would not resolve there"},
    };
    for (const auto& c : cases) {
        // Each case starts from new books, since a drop changes them and the expected lists all
        // assume the same beginning.
        TBooks b;
        // Turns a name from the table into the side of a drop. It has to be built inside the loop,
        // because it points at the entries of this case's books.
        auto side = [&](TWhat what) {
            switch (what) {
            // Dragging a row also needs the selection, which the service fetches through
            // SelectedEntries.
            case AnnRow: b.Selected = {b.Ann}; return TDropSide{TDropControl::AddressTree, b.Ann, nullptr, 1};
            case FamilyRow: return TDropSide{TDropControl::AddressTree, b.Family};
            // Names Work explicitly, as the current book is Home.
            case CyCard: return TDropSide{TDropControl::CardGrid, b.Cy, b.Work};
            case FamilyNode: return TDropSide{TDropControl::PaneTree, nullptr, b.Family->Members()};
            case WorkNode: return TDropSide{TDropControl::PaneTree, nullptr, b.Work};
            case NoRow: break;
            }
            // The address tree without a row. With Home as the current book, Ann dropped here
            // would land where she already is.
            return TDropSide{TDropControl::AddressTree};
        };
        const TDropSide source = side(c.source), target = side(c.target);
        EXPECT_EQ(b.Service.PerformDrop(source, target, c.keys), c.done) << c.why;
        // Both books are compared in every case, so an entry lost from its source or left behind
        // by a move is noticed, as is any change after a refused drop.
        EXPECT_EQ(Shape(b.Home), QLatin1String(c.home)) << c.why;
        EXPECT_EQ(Shape(b.Work), QLatin1String(c.work)) << c.why;
    }
}

TEST(AddressTransfer, MarkedGroupsGoIntoGroupsAsTheirMarkedMembers)
{
    TBooks b;
    TAddressItem* friends = AddGroup(*b.Work, QStringLiteral("Friends"));
    // Group and member are both marked, but just the member must arrive: "Friends[Kid]", neither
    // "Friends[Family[Kid]]" nor Kid twice.
    b.Family->Marked = true;
    b.Kid->Marked = true;
    b.Service.LinkMarked(b.Home, friends->Members());
    EXPECT_EQ(Shape(b.Work), QStringLiteral("Cy Friends[Kid]")) << "copied, not linked";
    // The copy is a separate entry in another book, yet it shares its id with the original, so an
    // id alone does not tell the two apart.
    EXPECT_EQ(friends->Members()->Items[0]->Uid, b.Kid->Uid) << "a copy keeps the id";
}

TEST(AddressTransfer, SubmenusOfTheCurrentBook)
{
    TBooks b;
    const QList<TTransferMenuItem> move = b.Service.AddCopyToMenus(tmMove);
    ASSERT_EQ(move.size(), 2);
    EXPECT_EQ(move[0].Caption, QStringLiteral("Home"));
    // "To this book", a separator and one item for each group; Home has one group, which makes
    // three.
    ASSERT_EQ(move[0].Items.size(), 3);
    EXPECT_FALSE(move[0].Items[0].Enabled) << "\"To this book\" of the current book";
    EXPECT_TRUE(move[0].Items[1].Separator);
    EXPECT_EQ(move[0].Items[2].Caption, QStringLiteral("Family"));
    EXPECT_EQ(move[0].Items[2].Hint, QString());
    ASSERT_EQ(move[1].Items.size(), 2) << "no group: \"To this book\" and the separator";
    EXPECT_TRUE(move[1].Items[0].Enabled);
    const QList<TTransferMenuItem> link = b.Service.AddCopyToMenus(tmLink);
    // Linking offers the current book alone, while moving offers both: a link would not resolve in
    // another book.
    ASSERT_EQ(link.size(), 1);
    // The hint tells a link item from a move item, whose hint is empty, so the click handler can
    // be given the item alone.
    EXPECT_EQ(link[0].Items[0].Hint, QStringLiteral("l"));

    b.Selected = {b.Bob};
    b.Service.GroupMenuClick(link[0].Items[0]);
    EXPECT_EQ(Shape(b.Home), QStringLiteral("Ann Bob Family[Kid #Bob]"));
    // The book is found whatever the case of its name, and true makes it a move: Bob leaves Home,
    // and the link made just before loses its target.
    b.Service.TransferToBook(QStringLiteral("work"), true);
    EXPECT_EQ(Shape(b.Work), QStringLiteral("Cy Bob"));
    b.Home->DropDeadLinks();
    EXPECT_EQ(Shape(b.Home), QStringLiteral("Ann Family[Kid]")) << "the link to the moved entry goes at the next load";
    // Cleared before the books are, so that the service does not keep pointing at a book that is
    // no longer in its list.
    b.Service.CurrentBook = nullptr;
    b.Service.AddressBooks.Clear();
    const QList<TTransferMenuItem> none = b.Service.AddCopyToMenus(tmCopy);
    // With no books the menu is not empty but holds one disabled item that says so.
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0].Caption, QStringLiteral("No other address books present"));
    EXPECT_FALSE(none[0].Enabled);
}
