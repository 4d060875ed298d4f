// The list's row colours and styles, worked out without painting.
#include "mail/model/CIndexItem.h"
#include "mail/model/tests/support/IndexItemEdits.h"
#include "mail/ui/CListColumns.h"
#include "mail/ui/CListPainting.h"
#include "shell/CSettingsSections.h"
#include "shell/CSkin.h"

#include <gtest/gtest.h>

namespace {

// Checks the functions that work out a cell's colours and fonts from an entry, a cell state,
// settings, skin and marks. The fixture starts from a plain case: a read message one day old,
// black on white, in the subject column and not selected. A test changes one field at a time and
// asks Look again, so the changes add up from top to bottom and the order of the steps matters.
// The two ListPaintingRules tests call the shading and banding helpers directly, with numbers.
constexpr TColor kWhite = 0xFFFFFF;

TColor Grey(int n)
{
    return MakeColor(n, n, n);
}

struct ListPainting : ::testing::Test {
    ListPainting()
    {
        Skin.IndexBack = kWhite;
        Skin.IndexText = 0;
        Skin.TagBack = 0x00FFFF;
        Skin.TagText = 0x800000;
        Item.Unread = false;
        // One whole day old, so the age shade is already 6 where it applies; see the table in the
        // age test.
        Item.Date = Now - 1;
        Item.DeliveryDate = Now - 1;
        State.Now = Now;
        State.Column = lcSubject;
        State.SelectionBack = 0xD77800;
        State.SelectionText = kWhite;
    }
    // Works the look out afresh at each call, so a changed field shows in the next check.
    TCellLook Look() { return ColumnCellLook(Item, State, Program, Skin, Marks); }

    TDateTime Now = DateTimeUtil::EncodeDateTime(2026, 1, 15, 12, 0, 0);
    TProgramSettings Program;
    TSkin Skin;
    TMarksSettings Marks;
    TIndexItem Item;
    TCellState State;
};

} // namespace

TEST(ListPaintingRules, AgeShadeGrowsForSevenDays)
{
    const TDateTime now = 46000.5;
    // The shades fit seven per whole day less one, up to seven days: 3.9 counts as 3 days and
    // gives 20, while 7 and 40 both give 48. A date two days ahead is shaded like one two days
    // back. White loses half the shade, so 48 gives 255 - 24 = 231.
    struct Case {
        double Age;
        bool Enabled;
        int Shade;
        int Grey;
    } cases[] = {{0.5, true, 0, 255}, {1, true, 6, 252}, {3.9, true, 20, 245}, {7, true, 48, 231},
                 {40, true, 48, 231}, {-2, true, 13, 249}, {7, false, 0, 255}};
    for (const Case& c : cases) {
        const int shade = AgeShade(now, now - c.Age, c.Enabled);
        EXPECT_EQ(shade, c.Shade) << c.Age;
        EXPECT_EQ(AgeShadedBack(kWhite, shade), Grey(c.Grey)) << c.Age;
    }
    // A zero date means no date here; taken as a real one it would be very old and get the full
    // 48.
    EXPECT_EQ(AgeShade(now, 0, true), 0);
    // Dark backgrounds gain on red; dark text gains four times on blue, light text loses on red and green.
    EXPECT_EQ(AgeShadedBack(Grey(20), 48), MakeColor(44, 20, 20));
    // Text takes the shade whole where backgrounds take half: 4 x 48 = 192 on blue for black text,
    // and 255 - 6 = 249 on red and green for white. The dark background above gains 24 on red, 20
    // to 44.
    EXPECT_EQ(AgeShadedText(0, 48), MakeColor(0, 0, 192));
    EXPECT_EQ(AgeShadedText(kWhite, 6), MakeColor(249, 249, 255));
}

TEST(ListPaintingRules, ShadedColumnsAndBands)
{
    TProgramSettings program;
    // 42: From, Size (and Downloaded with it) and Received.
    const bool expected[kListColumnCount] = {false, true, false, true, false, true, false, false,
                                             false, false, false, true, false, false, false};
    // VertShade is a bit mask with one bit per column: 42 is 2 + 8 + 32, so columns 1, 3 and 5.
    // Column 11 has no bit of its own in it and follows another column.
    for (int c = 0; c < kListColumnCount; ++c)
        EXPECT_EQ(IsShadedColumn(c, program), expected[c]) << c;
    program.VertShade = 1 << 2;
    EXPECT_TRUE(IsShadedColumn(lcSent, program));
    // Bands are two rows high, so rows 0 and 1 are banded, 2 and 3 are not, and 4 and 5 are again.
    program.HorLines = 2;
    const bool banded[] = {true, true, false, false, true, true};
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(IsBandedRow(r, 10, program), banded[r]) << r;
    // Row 0 of 3 loses its band, which fits counting from the bottom: it is then at position 2, in
    // the second, plain band.
    program.AddToTop = true;
    EXPECT_EQ(IsBandedRow(0, 3, program), false);
}

TEST_F(ListPainting, SentCellOnWhiteTakesTheAgeShade)
{
    State.Column = lcSent;
    EXPECT_EQ(Look().Back, Grey(252));
    // DeliveryDate stays one day old, so this also shows that the Sent column is aged by Date.
    // Nine days reach the full shade of 48.
    Item.Date = Now - 9;
    EXPECT_EQ(Look().Back, Grey(231));
    EXPECT_EQ(Look().Text, MakeColor(0, 0, 192));
    // A body still on the server keeps the plain text colour.
    Item.BodyLocal = false;
    EXPECT_EQ(Look().Text, 0);
    Program.DisplayShadeTime = false;
    EXPECT_EQ(Look().Back, kWhite);
}

TEST_F(ListPainting, TagWinsOverMarkWithTheGlossyFace)
{
    Item.Mark = 3;
    // Marks count from 1 and the colour array from 0, so mark 3 uses Col[2].
    EXPECT_EQ(Look().Back, Marks.Col[2]);
    EXPECT_TRUE(Look().Glossy);
    Item.Tagged = true;
    EXPECT_EQ(Look().Back, Skin.TagBack);
    EXPECT_EQ(Look().Text, Skin.TagText);
    EXPECT_TRUE(Look().Glossy);
    // Selected: the selection colour mixed with the tag colour; black text on a
    // light mix, white mixed with the tag colour on a dark one.
    State.Selected = true;
    State.SelectionBack = 0xFFE0C0;
    EXPECT_EQ(Look().Back, MixColors(State.SelectionBack, Skin.TagBack));
    EXPECT_EQ(Look().Text, 0);
    State.SelectionBack = 0x400000;
    EXPECT_EQ(Look().Text, MixColors(kWhite, Skin.TagBack));
    // With neither tag nor mark left there is nothing to mix in, so the selection colour is used
    // as it is and the gloss goes.
    Item.Tagged = false;
    Item.Mark = 0;
    EXPECT_EQ(Look().Back, State.SelectionBack);
    EXPECT_FALSE(Look().Glossy);
}

TEST_F(ListPainting, FontStylesAndSubFolderText)
{
    EXPECT_FALSE(Look().Bold);
    Item.Unread = true;
    // Each state drives its own style: unread gives bold, ifSent italic, sfDelete strike-out, and
    // a sub-folder's entry tints the text.
    Item.Flags = ifSent;
    Item.ServerFlags = sfDelete;
    State.SubFolder = true;
    const TCellLook look = Look();
    EXPECT_TRUE(look.Bold);
    EXPECT_TRUE(look.Italic);
    EXPECT_TRUE(look.StrikeOut);
    EXPECT_EQ(look.Text, MixColors(0, 0x0000FF));
    Program.ItalicizeSent = false;
    EXPECT_FALSE(Look().Italic);
}

TEST_F(ListPainting, SenderUnderlineGivesWayToFocusMatches)
{
    State.Column = lcFrom;
    State.SenderInBook = true;
    EXPECT_TRUE(Look().Underline);
    // A column's focus bit is one above its column number, hence the + 1.
    Item.FocusMask = 1 << (lcFrom + 1);
    EXPECT_TRUE(Look().FocusMatch);
    EXPECT_FALSE(Look().Underline);
    Program.UnderlineSenders = false;
    // The mask is cleared so that a focus match cannot be what keeps the underline away; just the
    // setting is left to do it.
    Item.FocusMask = 0;
    EXPECT_FALSE(Look().Underline);
}

TEST_F(ListPainting, NarrowServerOnlyMessageIsBoldWithItalicDate)
{
    Item.BodyLocal = false;
    TNarrowLook look = NarrowRowLook(Item, State, Program, Skin, Marks);
    // The fixture's message is read, so the bold name comes from the missing body alone.
    EXPECT_TRUE(look.NameBold);
    EXPECT_TRUE(look.DateItalic);
    Item.BodyLocal = true;
    look = NarrowRowLook(Item, State, Program, Skin, Marks);
    EXPECT_FALSE(look.NameBold);
    EXPECT_FALSE(look.DateItalic);
    EXPECT_FALSE(look.Fill);
    Item.Mark = 2;
    look = NarrowRowLook(Item, State, Program, Skin, Marks);
    // The narrow row mixes the mark's colour with the background instead of using it pure, and
    // sets Fill since there is now a colour to paint.
    EXPECT_EQ(look.Back, MixColors(kWhite, Marks.Col[1]));
    EXPECT_TRUE(look.Fill);
}

TEST_F(ListPainting, StatusPicturesAndHints)
{
    // Pictures come in pairs, even for unread and odd for read. When several flags are set,
    // replied wins over forwarded and forwarded over redirected, so replied with forwarded gives
    // 2, not 4.
    struct Case {
        bool Unread;
        quint8 Flags;
        int Image;
    } cases[] = {{true, 0, 0}, {false, 0, 1}, {true, ifReplied | ifForwarded, 2}, {false, ifReplied, 3},
                 {true, ifForwarded, 4}, {false, ifForwarded | ifRedirected, 5}, {true, ifRedirected, 6},
                 {false, ifRedirected, 7}};
    for (const Case& c : cases) {
        Item.Unread = c.Unread;
        Item.Flags = c.Flags;
        EXPECT_EQ(StatusImage(Item), c.Image);
    }
    EXPECT_EQ(IndexRowHint(Item, Marks), QString());
    Item.Mark = 1;
    EXPECT_EQ(IndexRowHint(Item, Marks), QStringLiteral("Reply"));
    // The mark is still set, so this shows that an annotation takes the place of the mark's name
    // in the hint.
    TIndexItemEdits::SetAnnotation(Item, QStringLiteral("call back"));
    EXPECT_EQ(IndexRowHint(Item, Marks), QStringLiteral("Note: call back"));
}
