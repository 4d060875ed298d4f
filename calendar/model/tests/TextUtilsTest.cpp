/*
 * Checks the calendar's free helper functions for text, integer arrays, list entries, rectangles,
 * colours and mail addresses. They are called with fixed input and keep nothing between calls, so
 * no fixture is needed. Some return their result and others change an argument in place, and the
 * tests look at whichever applies. Many cases sit on a boundary, such as empty input, a zero total
 * or touching edges.
 */
#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdShell.h"
#include "calendar/model/CvdTextUtils.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

TEST(TextUtils, CountsAndPadding)
{
    // The pair starts at positions 0, 1 and 2 of "aaaa", so the search moves on by one character
    // after a match and not by the length of the match.
    EXPECT_EQ(CountSubstring(QStringLiteral("aa"), QStringLiteral("aaaa")), 3) << "overlaps count";
    EXPECT_EQ(CountSubstring(QStringLiteral("/"), QStringLiteral("1/2/3")), 2);
    EXPECT_EQ(CountSubstring(QString(), QStringLiteral("abc")), 0);
    EXPECT_EQ(PadZeros(QStringLiteral("7"), 4), QStringLiteral("0007"));
    EXPECT_EQ(PadLeftWithZeros(QStringLiteral("12345"), 4), QStringLiteral("12345"));
    EXPECT_EQ(RepeatText(3, QStringLiteral("ab")), QStringLiteral("ababab"));
    EXPECT_EQ(EscapeAmpersands(QStringLiteral("A&B&&C")), QStringLiteral("A&&B&&&&C"));
    EXPECT_EQ(StripDots(QStringLiteral("a.b.c.")), QStringLiteral("abc"));
    // Letter case is ignored. The last argument is the highest index looked at, so 1 covers the
    // first two entries and leaves out "Miss".
    EXPECT_TRUE(TextInArray(QStringLiteral("MRS."), {"Mr.", "Mrs.", "Miss"}, 1));
    EXPECT_FALSE(TextInArray(QStringLiteral("Miss"), {"Mr.", "Mrs.", "Miss"}, 1)) << "entries 0..N only";
    // Positions count from 1: starting at 2 and taking three characters gives "bcd".
    EXPECT_EQ(WideCopy(QStringLiteral("abcdef"), 2, 3), QStringLiteral("bcd"));
}

struct DistributeCase {
    int Total;
    int Count;
    TvdIntArray Parts;
};

TEST(TextUtils, DistributeEvenly)
{
    // The remainder goes to the first entries one unit at a time. 10 over 3 is 3 each with 1 left,
    // giving 4, 3, 3; for -7 the leftover unit is -1, giving -3, -2, -2.
    const DistributeCase cases[] = {
        {10, 3, {4, 3, 3}},
        {-7, 3, {-3, -2, -2}},
        {9, 3, {3, 3, 3}},
        {2, 4, {1, 1, 0, 0}},
    };
    for (const DistributeCase& c : cases) {
        TvdIntArray parts;
        DistributeEvenly(c.Total, parts, c.Count);
        EXPECT_EQ(parts, c.Parts) << c.Total << " over " << c.Count;
    }
    // Callers that need zeros for a zero total have to clear the array themselves.
    TvdIntArray untouched{5, 5};
    DistributeEvenly(0, untouched, 2);
    EXPECT_EQ(untouched, TvdIntArray({5, 5})) << "a zero total leaves the entries";
    EXPECT_EQ(SumIntArray({1, 2, 3}), 6);
    EXPECT_EQ(MaxIntArray({-4, -2}), 0) << "never below 0";
    EXPECT_EQ(MaxIntArray({}), 0);
}

TEST(TextUtils, SplitNameWords)
{
    // Empty text gives null and not an empty list, so check the pointer before using it.
    EXPECT_EQ(SplitNameWords(QString()), nullptr);
    EXPECT_EQ(*SplitNameWords(QStringLiteral("Smith , John")), QStringList({"Smith", "", "John"}))
        << "a lone comma becomes an empty entry";
    EXPECT_EQ(*SplitNameWords(QStringLiteral("  John  Smith ")), QStringList({"John", "Smith"}));
    EXPECT_EQ(*SplitNameWords(QStringLiteral("Jean-Luc")), QStringList({"Jean-Luc"}));
}

TEST(TextUtils, FontStyleLetters)
{
    // The letters come out in the fixed order B, U, I, whatever the order of the flags. When
    // reading, unknown letters such as x are skipped.
    EXPECT_EQ(FontStyleToText(fsBold | fsItalic | fsUnderline), QStringLiteral("BUI"));
    EXPECT_EQ(TextToFontStyle(QStringLiteral("bui")), 0u) << "upper case only";
    EXPECT_EQ(TextToFontStyle(QStringLiteral("xSxB")), TFontStyles(fsBold | fsStrikeOut));
}

TEST(TextUtils, MoveSelectedItems)
{
    int a = 1, b = 2, c = 3;
    TListEntries source{{"Home", &a}, {"Work", &b}, {"Club", &c}};
    // The flags match source by position. "Work" is selected but already in target, so only "Home"
    // is appended while both leave source.
    QList<bool> selected{true, true, false};
    TListEntries target{{"Work", nullptr}};
    MoveSelectedItems(source, selected, target);
    ASSERT_EQ(target.size(), 2);
    EXPECT_EQ(target.at(1).Text, QStringLiteral("Home"));
    EXPECT_EQ(target.at(1).Object, &a) << "the object moves along";
    ASSERT_EQ(source.size(), 1) << "a selected entry that target had leaves source too";
    EXPECT_EQ(source.at(0).Text, QStringLiteral("Club"));
}

TEST(Rects, Routines)
{
    EXPECT_TRUE(RectIsEmpty(QRect(0, 0, 0, 0)));
    EXPECT_TRUE(RectIsEmpty(QRect(5, 5, 0, 10)));
    EXPECT_FALSE(RectIsEmpty(QRect(5, 5, 1, 1)));
    QRect r(10, 10, 5, 5);
    InflateRectBy(r, 2);
    // Each side moves out by 2: the corner goes from 10 to 8 and the size from 5 to 5 + 2 * 2 = 9.
    EXPECT_EQ(r, QRect(8, 8, 9, 9));
    ClearRect(r);
    EXPECT_TRUE(RectIsEmpty(r));
    EXPECT_TRUE(PtInRectInclusive(QRect(0, 0, 10, 10), QPoint(10, 10))) << "far edges count";
    EXPECT_FALSE(PtInRectInclusive(QRect(0, 0, 10, 10), QPoint(11, 10)));
    // The two share the pixel at (9, 9). Starting at x = 10 instead shares none, because a width
    // of 10 ends at 9.
    EXPECT_TRUE(RectsOverlap(QRect(0, 0, 10, 10), QRect(9, 9, 5, 5)));
    EXPECT_FALSE(RectsOverlap(QRect(0, 0, 10, 10), QRect(10, 0, 5, 5))) << "touching is not overlapping";
    EXPECT_EQ(DarkenColor(0x336699, 0), 0x336699);
    // The amount runs from 0, which leaves the colour as it is, to 255, which turns it black.
    EXPECT_EQ(DarkenColor(0x336699, 255), 0);
}

TEST(Shell, MailToEncodesEveryPart)
{
    const QString address = MailToAddress(QStringLiteral("ann@example.org?cc=eve@evil.example"),
                                          QStringLiteral("Lunch & more"), QStringLiteral("at 12\n&file=/etc/passwd"),
                                          QStringLiteral("/tmp/a b.txt"));
    const QUrl url(address);
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    // The question mark inside the address is encoded, so it stays part of the path and cc never
    // becomes a query item. The three items counted below are subject, body and file alone.
    EXPECT_EQ(url.path(QUrl::FullyDecoded), QStringLiteral("ann@example.org?cc=eve@evil.example"))
        << "a crafted address adds no parameter";
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems().size(), 3);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Lunch & more"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), QStringLiteral("at 12\n&file=/etc/passwd"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("file"), QUrl::FullyDecoded), QStringLiteral("\"/tmp/a b.txt\""));
    // Empty parts are left out altogether, including the question mark that would open the query.
    EXPECT_EQ(MailToAddress(QStringLiteral("a@b.c"), {}, {}, {}), QStringLiteral("mailto:a@b.c"));
}
