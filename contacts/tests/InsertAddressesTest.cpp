// The insert-addresses pop-up's rules: node texts, the selection text, the
// insert into a field and the placement near the screen's edges.
#include "contacts/CAddressView.h"
#include "contacts/CInsertAddresses.h"
#include "ContactsTestHelpers.h"

#include <gtest/gtest.h>

TEST(InsertAddresses, NodeTexts)
{
    // There is no display name, so the text is put together from first name, last name and
    // company. Company order puts the company in front; department order has nothing to add here
    // and shows the name alone, as does the unknown mode 9.
    TAddressItem e;
    e.First = QStringLiteral("Ann");
    e.Last = QStringLiteral("Lee");
    e.Company = QStringLiteral("Acme");
    const std::pair<int, const char*> cases[] = {
        {asmFirst, "Ann Lee"}, {asmLast, "Lee, Ann"}, {asmCompany, "Acme Ann Lee"}, {asmDept, "Ann Lee"},
        {asmNick, "Ann Lee"}, // no nick: the display name
        {9, "Ann Lee"},
    };
    for (const auto& [mode, text] : cases)
        EXPECT_EQ(InsertNodeText(e, mode), QLatin1String(text)) << mode;
    // With neither nick nor name, the node falls back to the address.
    TAddressItem mailOnly;
    mailOnly.Email = QStringLiteral("x@y");
    EXPECT_EQ(InsertNodeText(mailOnly, asmNick), QStringLiteral("x@y"));
}

TEST(InsertAddresses, AGroupAndItsMemberGiveEachLineOnce)
{
    TAddressBook book;
    TAddressItem* bob = AddContact(book, QStringLiteral("Bob"), QStringLiteral("bob@x"));
    TAddressItem* group = AddGroup(book, QStringLiteral("G"));
    AddContact(*group->Members(), QStringLiteral("BOB"), QStringLiteral("BOB@X"));
    AddContact(*group->Members(), QStringLiteral("Al"), QStringLiteral("al@x"));
    // Each node is an entry and an address; an empty address means the entry itself. Members of
    // the group are joined with a blank after the comma, separate nodes without one, and the
    // repeated Bob is still in the text at this point.
    const QString selection = GetSelectedText({{group, {}}, {bob, {}}});
    EXPECT_EQ(selection, QStringLiteral("BOB <BOB@X>, \r\nAl <al@x>,\r\nBob <bob@x>"));
    // The insert takes the selection apart, drops "Bob <bob@x>" as equal to the earlier BOB but
    // for case, sorts the lines and ends each with CR LF.
    const std::optional<QString> text = InsertIntoField(QString(), selection, true);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QStringLiteral("Al <al@x>\r\nBOB <BOB@X>\r\n"));
    EXPECT_FALSE(InsertIntoField(QStringLiteral("al <AL@x>\r\nbob <bob@x>\r\n"), selection, true))
        << "text already present leaves the field (and the pop-up) as they are";
    // With false the text is appended on a new line and nothing is sorted, so Zed stays ahead of
    // Al, and no line end is added.
    EXPECT_EQ(InsertIntoField(QStringLiteral("Zed <z@x>"), QStringLiteral("Al <al@x>"), false),
              QStringLiteral("Zed <z@x>\r\nAl <al@x>"));
}

TEST(InsertAddresses, AnEmailNodeUsesTheContactsName)
{
    TAddressBook book;
    TAddressItem* ann = AddContact(book, QStringLiteral("Ann"), QStringLiteral("ann@x"));
    ann->Email2 = QStringLiteral("ann@work");
    // Choosing the second address still gives the contact's name, with that address in place of
    // the main one.
    EXPECT_EQ(GetSelectedText({{ann, QStringLiteral("ann@work")}}), QStringLiteral("Ann <ann@work>"));
}

TEST(InsertAddresses, PlacedInsideTheWorkArea)
{
    const QRect area(0, 0, 1000, 800);
    // The pop-up goes right below the field: 100 + 20 = 120. Near the bottom, 780 + 300 would pass
    // 800, so it moves up to 800 - 300 = 500; near the right, 950 + 200 would pass 1000, so it
    // moves left to 1000 - 200 = 800.
    EXPECT_EQ(InsertPopupPosition(QSize(200, 300), QRect(100, 100, 50, 20), area), QPoint(100, 120));
    EXPECT_EQ(InsertPopupPosition(QSize(200, 300), QRect(100, 760, 50, 20), area), QPoint(100, 500)) << "near the bottom";
    EXPECT_EQ(InsertPopupPosition(QSize(200, 300), QRect(950, 100, 50, 20), area), QPoint(800, 120)) << "near the right";
}
