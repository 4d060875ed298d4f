// The favourite menus: the cap of 201 items with its notice, and an item
// whose entry went after the menu was built.
#include "contacts/CAddressBooks.h"
#include "contacts/CFavourites.h"
#include "ContactsTestHelpers.h"

#include <gtest/gtest.h>

TEST(Favourites, ManyVipsGive201ItemsAndTheNotice)
{
    TAddressBooks books;
    auto* book = new TAddressBook;
    book->Name = QStringLiteral("Home");
    books.Add(book);
    // 250 is well over the cap of 201. Each entry gets its own Uid, because menu items are matched
    // to entries again later.
    for (int i = 0; i < 250; ++i) {
        TAddressItem* e = AddContact(*book, QStringLiteral("V%1").arg(i), QStringLiteral("v%1@x").arg(i));
        e->Favourite = true;
        e->Uid = QString::number(i);
    }
    AddGroup(*book, QStringLiteral("Plain"));
    const QList<TFavouriteItem> items = InitFavourites(books);
    // 201 favourites plus the notice make 202. It is an ASSERT because the lines below index into
    // the list.
    ASSERT_EQ(items.size(), 202);
    EXPECT_EQ(items[0].Caption, QStringLiteral("V0 <v0@x>"));
    EXPECT_EQ(items.last().Caption, QStringLiteral("--- Too many favourites to show all ---"));
    // The notice stands for no entry, so it must not be selectable.
    EXPECT_FALSE(items.last().Enabled);
    EXPECT_EQ(items.size() - 1, 201) << "201 favourites at most";
}

TEST(Favourites, AFavouriteDeletedAfterTheMenuWasBuiltDoesNothing)
{
    TAddressBooks books;
    auto* book = new TAddressBook;
    book->Name = QStringLiteral("Home");
    books.Add(book);
    TAddressItem* group = AddGroup(*book, QStringLiteral("Team"));
    group->Favourite = true;
    group->Uid = QStringLiteral("g");
    TAddressItem* ann = AddContact(*book, QStringLiteral("Ann"), QStringLiteral("ann@x"));
    ann->Favourite = true;
    ann->Uid = QStringLiteral("a");
    // The list is built once and kept through the deletions below, as an open menu would be. Its
    // items are looked up in the books again on use, so a vanished entry gives nullptr.
    const QList<TFavouriteItem> items = InitFavourites(books);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].Caption, QStringLiteral("Team")) << "a group is listed without address";
    // The result is dereferenced directly, which holds only while Ann is still in the book.
    EXPECT_EQ(FavouriteAddress(*FindFavourite(books, items[1])), QStringLiteral("Ann <ann@x>"));
    book->DeleteItem(ann, true);
    EXPECT_EQ(FindFavourite(books, items[1]), nullptr);
    // The group submenu has its own list; Team is the one group in the book.
    const QList<TFavouriteItem> groups = GroupMenuItems(books);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(FindFavourite(books, groups[0]), group) << "group submenu items find their group the same way";
    // With the books emptied, the old item for Team finds nothing either, and the group menu shows
    // one disabled placeholder instead of being empty.
    books.Clear();
    EXPECT_EQ(FindFavourite(books, items[0]), nullptr);
    ASSERT_EQ(GroupMenuItems(books).size(), 1);
    EXPECT_EQ(GroupMenuItems(books)[0].Caption, QStringLiteral("--- None ---"));
    EXPECT_FALSE(GroupMenuItems(books)[0].Enabled);
}

// "Insert VIP Contact": an edit control gets the name and address, the
// composer's body bare addresses (a group's members).
TEST(Favourites, InsertTextsForAFieldAndForTheComposersBody)
{
    TAddressBook book;
    TAddressItem* ann = AddContact(book, QStringLiteral("Ann"), QStringLiteral("ann@x"));
    TAddressItem* nick = AddContact(book, QString(), QStringLiteral("n@x"));
    nick->Nick = QStringLiteral("Nicky");
    TAddressItem* group = AddGroup(book, QStringLiteral("Team"));
    // Bo and Cy are in the group's own member list, not at the top level of the book.
    AddContact(*group->Members(), QStringLiteral("Bo"), QStringLiteral("bo@x"));
    AddContact(*group->Members(), QStringLiteral("Cy"), QStringLiteral("cy@x"));
    struct Case {
        const TAddressItem* entry;
        bool body;
        const char* text;
    } const cases[] = {
        {ann, false, "Ann <ann@x>"},
        {ann, true, "ann@x"},
        {group, false, "Team"},
        {group, true, "Bo <bo@x>, \nCy <cy@x>"}, // no CR
    };
    // For the body a single contact gives the bare address, while a group gives its members with
    // name and address, joined by a comma, a blank and a line feed. For a field the group stays
    // just its name.
    for (const Case& c : cases)
        EXPECT_EQ(FavouriteInsertText(*c.entry, c.body), QString::fromUtf8(c.text)) << c.text;
    // Only the end is checked, so the test leaves open which name stands before the address.
    EXPECT_TRUE(FavouriteInsertText(*nick, false).endsWith(QStringLiteral("<n@x>")));
}
