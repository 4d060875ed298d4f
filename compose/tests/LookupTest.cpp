// The keys of a recipient field with the lookup list under it.
#include "TFakeBooks.h"

#include "compose/CAddressLookup.h"
#include "compose/CTextLists.h"

#include <qnamespace.h>
#include "foundation/tests/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

class Lookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        Books = StandardBooks();
        for (int i = 0; i < 8; ++i)
            Books.Contacts.append({QStringLiteral("Bo %1").arg(i), {}, {}, {QStringLiteral("bo%1@x.org").arg(i)}, false, false, {}});
        Lists.AddToEmailHistory(QStringLiteral("Boris"), QStringLiteral("boris@history.org"));
    }
    TLookupKeyResult Type(const QString& text, int key)
    {
        Field.Text = text;
        Field.Caret = int(text.size());
        return LookupKeyUp(Field, key, Settings, {&Books, &Lists});
    }

    TFakeBooks Books;
    TTextLists Lists;
    TLookupSettings Settings;
    TLookupField Field;
};

} // namespace

TEST(LookupFragment, TypedFragment)
{
    struct TCase {
        const char* text;
        int caret;
        const char* fragment;
        int start;
        const char* why;
    } cases[] = {
        {"Bob <b@example.org>, Al", 23, "al", 21, "after the last comma, left-trimmed"},
        {"  Al\r\n", 6, "al", 2, "whole text; line break at the end removed"},
        {"a, b", 1, "a, b", 0, "caret before the last comma: the whole text"},
        {"a,", 2, "", 2, "nothing after the comma"},
    };
    for (const auto& c : cases) {
        const TTypedFragment f = TypedFragment(QString::fromUtf8(c.text), c.caret);
        EXPECT_EQ(f.Text, QString::fromUtf8(c.fragment)) << c.why;
        EXPECT_EQ(f.Start, c.start) << c.why;
    }
}

TEST(LookupFragment, RemoveLookupComments)
{
    EXPECT_EQ(RemoveLookupComments(QStringLiteral("Bob <b@work.org>  (work)")), QStringLiteral("Bob <b@work.org> "));
    EXPECT_EQ(RemoveLookupComments(QStringLiteral("[Team]   a@x.org\r\nb@x.org")),
              QStringLiteral("a@x.org\r\nb@x.org"));
    EXPECT_EQ(RemoveLookupComments(QStringLiteral("Bob (home) <b@x.org>")), QStringLiteral("Bob (home) <b@x.org>"));
}

TEST_F(Lookup, TwoLettersListBookThenHistoryMatches)
{
    const TLookupKeyResult r = Type(QStringLiteral("Bob <b@example.org>, bo"), Qt::Key_O);
    const QStringList& items = Field.List.Items;
    ASSERT_EQ(items.size(), 12);
    EXPECT_EQ(items.first(), QStringLiteral("Bo 0 <bo0@x.org>"));
    EXPECT_EQ(items[8], QStringLiteral("Bob Baker <bob@example.org>"));
    EXPECT_EQ(items.last(), QStringLiteral("Boris <boris@history.org>")) << "history after the books";
    EXPECT_EQ(Field.List.Selected, 0);
    EXPECT_TRUE(Field.List.Visible);
    EXPECT_FALSE(r.Consumed);
    EXPECT_TRUE(r.Unsaved);
}

TEST_F(Lookup, ArrowsAndPagesMoveWithinBounds)
{
    Type(QStringLiteral("bo"), Qt::Key_O);
    const struct {
        int key;
        int selected;
    } steps[] = {{Qt::Key_Up, 0}, {Qt::Key_Down, 1}, {Qt::Key_PageDown, 6}, {Qt::Key_PageDown, 11},
                 {Qt::Key_Down, 11}, {Qt::Key_PageUp, 6}, {Qt::Key_PageUp, 1}, {Qt::Key_PageUp, 0}};
    for (const auto& s : steps) {
        EXPECT_TRUE(LookupKeyDown(Field, s.key, Settings).Consumed);
        // The key's release must not recompute the list and lose the selection.
        LookupKeyUp(Field, s.key, Settings, {&Books, &Lists});
        EXPECT_EQ(Field.List.Selected, s.selected);
    }
    EXPECT_FALSE(LookupKeyDown(Field, Qt::Key_A, Settings).Consumed);
}

TEST_F(Lookup, BackspaceRecomputes)
{
    Type(QStringLiteral("bob"), Qt::Key_B);
    ASSERT_EQ(Field.List.Items.size(), 2);
    const int calls = Books.CollectCalls;
    Type(QStringLiteral("bo"), Qt::Key_Backspace);
    EXPECT_EQ(Books.CollectCalls, calls + 1);
    EXPECT_EQ(Field.List.Items.size(), 12);
}

TEST_F(Lookup, EnterTakesTheEntryAndAComma)
{
    Type(QStringLiteral("Bob <b@example.org>, al"), Qt::Key_L);
    ASSERT_EQ(Field.List.Items, QStringList{QStringLiteral("Alice Plain <alice@example.org>")});
    const TLookupKeyResult r = Type(QStringLiteral("Bob <b@example.org>, al\n"), Qt::Key_Return);
    EXPECT_EQ(Field.Text, QStringLiteral("Bob <b@example.org>, Alice Plain <alice@example.org>, "));
    EXPECT_EQ(Field.Caret, Field.Text.size());
    EXPECT_TRUE(r.Consumed);
    EXPECT_FALSE(Field.List.Visible);
}

TEST_F(Lookup, SecondAddressLosesItsRemark)
{
    Type(QStringLiteral("bob"), Qt::Key_B);
    LookupKeyDown(Field, Qt::Key_Down, Settings);
    ASSERT_EQ(Field.List.Items[1], QStringLiteral("Bob Baker <bob@work.example.org>  (work)"));
    Type(QStringLiteral("bob"), Qt::Key_Enter);
    EXPECT_EQ(Field.Text, QStringLiteral("Bob Baker <bob@work.example.org> , "));
}

TEST_F(Lookup, ClickTakesTheSelection)
{
    Type(QStringLiteral("x@y.org, te"), Qt::Key_E);
    ASSERT_EQ(Field.List.Items.size(), 1);
    LookupClick(Field);
    EXPECT_EQ(Field.Text, QStringLiteral("x@y.org, a@example.org\r\nb@example.org\r\nc@example.org, "));
    EXPECT_FALSE(Field.List.Visible);
}

TEST_F(Lookup, EscHidesAndEmptyFragmentHides)
{
    Type(QStringLiteral("bo"), Qt::Key_O);
    Type(QStringLiteral("bo"), Qt::Key_Escape);
    EXPECT_FALSE(Field.List.Visible);
    Type(QStringLiteral("bo"), Qt::Key_O);
    Type(QStringLiteral("bo, "), Qt::Key_Space);
    EXPECT_FALSE(Field.List.Visible);
}

TEST_F(Lookup, PopupOffNeverShows)
{
    Settings.AutoCompletePopup = false;
    Type(QStringLiteral("bo"), Qt::Key_O);
    EXPECT_FALSE(Field.List.Visible);
    const TLookupKeyResult r = Type(QStringLiteral("bo\n"), Qt::Key_Return);
    EXPECT_FALSE(r.Consumed);
    EXPECT_EQ(Field.Text, QStringLiteral("bo\n"));
}

TEST_F(Lookup, F4LeavesTheMessageSaved)
{
    EXPECT_FALSE(Type(QStringLiteral("bo"), Qt::Key_F4).Unsaved);
    EXPECT_FALSE(Type(QStringLiteral("  "), Qt::Key_Space).Unsaved);
    EXPECT_TRUE(Type(QStringLiteral("b"), Qt::Key_B).Unsaved);
}

TEST_F(Lookup, SettingsChooseTheSources)
{
    Settings.ContactLookupFields = 0;
    Type(QStringLiteral("bo"), Qt::Key_O);
    EXPECT_EQ(Field.List.Items, QStringList{QStringLiteral("Boris <boris@history.org>")}) << "no contact fields";
    Settings.ContactLookupFields = lfCompany;
    Settings.HistoryLookup = false;
    Type(QStringLiteral("acm"), Qt::Key_M);
    EXPECT_EQ(Field.List.Items.size(), 2) << "the company finds both of Bob's addresses";
}
