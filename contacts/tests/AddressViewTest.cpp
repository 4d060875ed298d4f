// What the address window shows of entries: row lines and heights, the sort
// keys, ".." fitting, the view settings, "Change Book" captions, type-ahead.
#include "contacts/CAddressView.h"
#include "ContactsTestHelpers.h"
#include "shell/CSettingsSections.h"

#include <QCollator>
#include <gtest/gtest.h>

namespace {

// Any member not set here keeps the default of TAddressViewOptions, so a case depends only on the
// name order and the extra lines.
TAddressViewOptions View(int name, int extra)
{
    TAddressViewOptions view;
    view.NameView = name;
    view.ExtraLines = extra;
    return view;
}

// Returns the row lines of an entry and checks on the way that passing nullptr for the list gives
// the same count. The check is an EXPECT because gtest's ASSERT macros return without a value and
// so can't be used in a function returning a list.
QStringList Lines(const TAddressItem* entry, const TAddressViewOptions& view)
{
    QStringList lines;
    const int count = GetItemLines(entry, view, &lines);
    EXPECT_EQ(count, GetItemLines(entry, view, nullptr)) << "counting alone gives the same number";
    return lines;
}

} // namespace

TEST(AddressRows, LinesFollowTheView)
{
    TAddressBook book;
    // This contact has a name, both kinds of phone and two addresses, so each line that aelAll can
    // add for it shows up in the first case.
    TAddressItem* full = AddContact(book, QStringLiteral("Ann Lee"), QStringLiteral("ann@x.org"));
    full->Tel = QStringLiteral("555-1");
    full->EditDetails().Pager = QStringLiteral("555-2");
    full->Email2 = QStringLiteral("ann@y.org");
    TAddressItem* noNick = AddContact(book, QStringLiteral("Bo"), QStringLiteral("bo@x.org"));
    // No name and no nick, so the address is all that is left to stand in the first line.
    TAddressItem* onlyMail = AddContact(book, QString(), QStringLiteral("cy@x.org"));
    TAddressItem* company = AddContact(book, QString(), QString());
    company->Company = QStringLiteral("Acme");
    // The blanks around the name are deliberate: trimmed text would no longer equal the expected "
    // Team ".
    TAddressItem* group = AddGroup(book, QStringLiteral(" Team "));
    struct Case {
        const TAddressItem* entry;
        TAddressViewOptions view;
        QStringList lines;
        const char* why;
    } cases[] = {
        {full, View(anvFirstLast, aelAll),
         {"Ann Lee", "555-1 (tel)", "555-2 (pager)", "ann@x.org", "ann@y.org"},
         "the five-line contact"},
        {full, View(anvFirstLast, aelNone), {"Ann Lee"}, "none checked: one line"},
        {full, View(anvEmail, aelNamePhone), {"ann@x.org", "555-1 (tel)", "555-2 (pager)"}, "name and phone"},
        {noNick, View(anvNick, aelNone), {"Bo"}, "by nick without nick: the name"},
        {onlyMail, View(anvNick, aelNone), {"cy@x.org"}, "without nick and name: the e-mail"},
        {company, View(anvFirstLast, aelNone), {"Acme"}, "company as name"},
        {group, View(anvEmail, aelAll), {" Team "}, "a group: its name, untrimmed, one line"},
    };
    // Each case is compared as a whole list, so the order of the lines counts as well as their
    // texts. In the by-e-mail case the address takes the place of the name and "Ann Lee" is not
    // shown at all.
    for (const Case& c : cases)
        EXPECT_EQ(Lines(c.entry, c.view), c.lines) << c.why;
}

TEST(AddressRows, ADeadLinkHasNoLines)
{
    TAddressBook book;
    TAddressItem* group = AddGroup(book, QStringLiteral("G"));
    // No entry in the book has the id "gone", so the link can't be resolved. Such a row must count
    // zero lines rather than fall back to a blank one.
    TAddressItem* dead = AddLink(*group->Members(), QStringLiteral("gone"));
    EXPECT_EQ(GetItemLines(dead, View(anvNick, aelAll), nullptr), 0);
}

TEST(AddressRows, HeightsFromTheFont)
{
    EXPECT_EQ(GetTextHeight(-11), 13);
    // A row is its lines times the text height plus 6: 3 * 13 + 6 = 45 here, and 1 * 13 + 6 = 19
    // below.
    EXPECT_EQ(GetItemHeight(3, GetTextHeight(-11)), 45);
    EXPECT_EQ(GetItemHeight(1, 13), 19);
}

TEST(AddressRows, FittedText)
{
    // Ten units per character instead of a real font, so the limits are exact on each machine.
    // "abcdef" is 60 wide and just fits 60; at 50 the two dots take 20 and leave room for three
    // letters. At 5 not even the dots fit, yet they are still returned.
    const auto width = [](const QString& t) { return int(t.size()) * 10; };
    struct Case {
        const char* text;
        int available;
        const char* shown;
    } cases[] = {
        {"abcdef", 60, "abcdef"},
        {"abcdef", 50, "abc.."},
        {"abcdef", 5, ".."},
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitText(QLatin1String(c.text), c.available, width), QLatin1String(c.shown)) << c.text << " " << c.available;
}

TEST(AddressRows, SortKeys)
{
    TAddressBook book;
    // The entries have no display name, so the keys must come from company and last name. Acme
    // also has the late last name "Zed", which would move it behind Baker if the last name came
    // first in company order.
    TAddressItem* acme = AddContact(book, QString(), QString());
    acme->Company = QStringLiteral("Acme");
    acme->Last = QStringLiteral("Zed");
    TAddressItem* baker = AddContact(book, QString(), QString());
    baker->Last = QStringLiteral("Baker");
    TAddressItem* cobalt = AddContact(book, QString(), QString());
    cobalt->Company = QStringLiteral("Cobalt");
    TAddressItem* vip = AddContact(book, QStringLiteral("Zoe"), QString());
    vip->Company = QStringLiteral("Zulu");
    vip->Last = QStringLiteral("Zz");
    vip->Favourite = true;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Relies on the sort modes being consecutive numbers from 0 to asmEmail. The V.I.P. starts at
    // the end of the list and its names begin with Z, so neither the stable sort nor its names
    // could bring it to the front.
    for (int mode = 0; mode <= asmEmail; ++mode) {
        QList<TAddressItem*> order = {acme, baker, cobalt, vip};
        std::stable_sort(order.begin(), order.end(), [&](auto* a, auto* b) {
            return collator.compare(AddressSortKey(*a, mode), AddressSortKey(*b, mode)) < 0;
        });
        EXPECT_EQ(order.first(), vip) << "V.I.P. first in order " << mode;
    }
    // Starts in the reverse of the expected order. Baker has no company and is placed by its last
    // name among the companies, not put before or after them as a block.
    QList<TAddressItem*> byCompany = {cobalt, baker, acme};
    std::stable_sort(byCompany.begin(), byCompany.end(), [&](auto* a, auto* b) {
        return collator.compare(AddressSortKey(*a, asmCompany), AddressSortKey(*b, asmCompany)) < 0;
    });
    EXPECT_EQ(byCompany, QList<TAddressItem*>({acme, baker, cobalt})) << "Baker between Acme and Cobalt";
    // The key is a leading 0, then the name "Zoe", then the company "Zulu"; the last name "Zz" has
    // no part in it. The 0 puts favourites ahead of keys that begin with a letter.
    EXPECT_EQ(AddressSortKey(*vip, asmFull), QStringLiteral("0ZoeZulu"));
    // A number that is no sort mode falls back to the order by last name.
    EXPECT_EQ(ValidSortMode(9), asmLast);
}

TEST(AddressRows, ViewSettings)
{
    struct Case {
        bool name, phone, email, all;
        int extra;
    } cases[] = {
        {false, true, false, false, aelNamePhone},
        {false, false, false, false, aelNone},
        {true, false, true, false, aelNameEmail},
        {true, true, true, true, aelAll},
    };
    // The flags are separate settings, so more than one can be set. With name and e-mail both on,
    // the result is aelNameEmail; with all four on it is aelAll; with none on, no extra lines are
    // shown.
    for (const Case& c : cases) {
        TProgramSettings program;
        program.AddressViewName = c.name;
        program.AddressViewNamePhone = c.phone;
        program.AddressViewNameEmail = c.email;
        program.AddressViewAll = c.all;
        EXPECT_EQ(AddressViewFromSettings(program).ExtraLines, c.extra) << "the last flag set wins";
    }
    // The stored numbers are written out instead of taken from the enum, so a change in what gets
    // saved fails here even if reading and writing still agree with each other.
    const std::pair<int, int> written[] = {{anvNick, 0}, {anvFirstLast, 1}, {anvEmail, 3}, {anvLastFirst, 2}};
    for (const auto& [view, stored] : written) {
        TProgramSettings program;
        TAddressViewOptions options;
        options.NameView = view;
        AddressViewToSettings(options, program);
        EXPECT_EQ(program.AddressView, stored);
    }
    // 7 is outside the stored values 0 to 3 and reads as the view by e-mail.
    TProgramSettings odd;
    odd.AddressView = 7;
    EXPECT_EQ(AddressViewFromSettings(odd).NameView, anvEmail);
}

TEST(AddressRows, ChangeBookCaptions)
{
    const QString sixty = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWX");
    // The next check cuts by position, so the length must hold first. 22 characters from the left,
    // three dots and 23 from the right make 48; the 15 in the middle are dropped.
    ASSERT_EQ(sixty.size(), 60);
    EXPECT_EQ(ChangeBookCaption(sixty), sixty.left(22) + QStringLiteral("...") + sixty.right(23));
    // A short name comes back unchanged, without dots.
    EXPECT_EQ(ChangeBookCaption(QStringLiteral("Home")), QStringLiteral("Home"));
}

TEST(AddressRows, TypeAhead)
{
    const QStringList rows = {QStringLiteral("Mary"), QStringLiteral("Bob"), QStringLiteral("<html>mike"), QStringLiteral("Ann")};
    const auto first = [&](int row) { return rows[row]; };
    // The second argument is the current row, and the search starts on the row after it; -1 means
    // no row, so it starts at the top. A small m finds "Mary", so the row's own case doesn't
    // matter.
    EXPECT_EQ(TypeAheadFind(u'm', -1, 4, first), 0);
    EXPECT_EQ(TypeAheadFind(u'm', 0, 4, first), 2) << "the next match, a leading <html> dropped";
    // From row 2 the search tries "Ann" and then goes on at the top with "Mary".
    EXPECT_EQ(TypeAheadFind(u'm', 2, 4, first), 0) << "wraps once";
    EXPECT_EQ(TypeAheadFind(u'M', -1, 4, first), -1) << "capitals do nothing";
    EXPECT_EQ(TypeAheadFind(u'1', -1, 4, first), -1) << "digits do nothing";
    // With no match in any row, the search ends after one round and gives -1.
    EXPECT_EQ(TypeAheadFind(u'z', 1, 4, first), -1);
}
