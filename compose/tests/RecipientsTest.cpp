// Recipient fields cut into entries and resolved through the lookup: the
// separators, quotes, groups and nick names a typed field holds.
#include "TFakeBooks.h"

#include "compose/CAddressLookup.h"
#include "compose/CRecipients.h"

#include "foundation/tests/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

TEntryResolver Resolver(TFakeBooks& books, const TLookupListState& list = {}, TLookupSettings settings = {})
{
    return [&books, list, settings](const QString& entry, bool notLast) {
        return ResolveFirstMatchingEmail(entry, notLast, list, settings, {&books, nullptr});
    };
}

struct TFieldCase {
    const char* typed;
    bool addComma;
    QStringList lines;
    const char* why;
};

} // namespace

TEST(Recipients, ResolveAddressList)
{
    const TFieldCase cases[] = {
        {"bob; x@y.org,, carol", true,
         {"Bob Baker <bob@example.org>,", "x@y.org,", "carol"},
         "two commas count as one separator; an unknown nick stays as typed"},
        {"\"Baker, Bob; Jr\" <bob@x.org>, al", true,
         {"\"Baker, Bob; Jr\" <bob@x.org>,", "Alice Plain <alice@example.org>"},
         "a quoted name holding \",\" and \";\" stays one entry"},
        {"\"Bob, a@x.org; c@x.org", true, {"\"Bob, a@x.org; c@x.org"}, "an unclosed quote runs to the end"},
        {"team, d@x.org", true, {"a@example.org,", "b@example.org,", "c@example.org,", "d@x.org"},
         "a group gives its members, each a list item"},
        {",;\n\r,,", true, {}, "separators only"},
        {"bob, Bob", true, {"Bob Baker <bob@example.org>,", "Bob"},
         "the second nick of one address stays as typed"},
        {"\"a <b> c\" <d@x.org>", true, {"\"a <b> c\" <d@x.org>"}, "a name holding angle brackets"},
        {"a@x.org\nb@x.org", false, {"a@x.org", "b@x.org"}, "without add-comma"},
        {", a@x.org", true, {"a@x.org"}, "an empty first entry is dropped"},
        {"dora", true, {"dora"}, "nothing known"},
    };
    TFakeBooks books = StandardBooks();
    for (const TFieldCase& c : cases) {
        QStringList lines;
        const int count = ResolveAddressList(QString::fromUtf8(c.typed), lines, c.addComma, Resolver(books));
        EXPECT_EQ(lines, c.lines) << c.why;
        EXPECT_EQ(count, c.lines.size()) << c.why;
    }
}

TEST(Recipients, SelectionCountsForTheLastEntryOnly)
{
    TFakeBooks books = StandardBooks();
    const TLookupListState shown{{QStringLiteral("Alice Plain <alice@example.org>")}, 0, true};
    QStringList lines;
    ResolveAddressList(QStringLiteral("bb, a"), lines, true, Resolver(books, shown));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Bonnie Blue <bonnie@example.org>,"),
                                  QStringLiteral("Alice Plain <alice@example.org>")}));
}

TEST(Recipients, WithoutAutoCompleteEntriesStayAsTyped)
{
    TFakeBooks books = StandardBooks();
    TLookupSettings off;
    off.AutoCompletePopup = false;
    QStringList lines;
    ResolveAddressList(QStringLiteral("bob, al"), lines, true, Resolver(books, {}, off));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("bob,"), QStringLiteral("al")}));
}

TEST(Recipients, ResolveAddressesRewritesAndPlainWins)
{
    struct TCase {
        const char* typed;
        const char* text;
        TContactPreference preference;
        const char* why;
    } cases[] = {
        {"bb\nal", "Bonnie Blue <bonnie@example.org>, Alice Plain <alice@example.org>", TContactPreference::Plain,
         "a plain- and a styled-preferring contact: plain wins"},
        {"bb", "Bonnie Blue <bonnie@example.org>", TContactPreference::Styled, "styled alone"},
        {"x@y.org;bob", "x@y.org, Bob Baker <bob@example.org>", TContactPreference::None, "no preference"},
        {"", "", TContactPreference::None, "empty field"},
    };
    TFakeBooks books = StandardBooks();
    for (const auto& c : cases) {
        const TResolvedAddresses resolved = ResolveAddresses(QString::fromUtf8(c.typed), Resolver(books), &books);
        EXPECT_EQ(resolved.Text, QString::fromUtf8(c.text)) << c.why;
        EXPECT_EQ(resolved.Preference, c.preference) << c.why;
    }
}

TEST(Recipients, WithoutBooksNothingIsLookedUp)
{
    const TResolvedAddresses resolved = ResolveAddresses(QStringLiteral("bob, a@x.org"), {}, nullptr);
    EXPECT_EQ(resolved.Text, QStringLiteral("bob, a@x.org"));
    EXPECT_EQ(resolved.Count, 2);
}
