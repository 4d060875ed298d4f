/*
 * Checks the logic behind the customize and advanced option pages without opening a window:
 * toolbar button lists, skin names and colours, sidebars, pane sizes and the option rows. Most
 * tests follow one pattern, in which stored text or settings are loaded into a working form,
 * changed, and written back, and the result is compared with fixed values. Random colours are made
 * repeatable by a source that hands out a given sequence, so the order in which draws are made is
 * part of what is checked.
 */
#include "shell/CAdvancedOptions.h"
#include "shell/CCustomize.h"
#include "shell/CMainSettings.h"
#include "shell/CPaneLayout.h"
#include "shell/CSkinResources.h"

#include <gtest/gtest.h>

namespace {

QList<int> Numbers(const QList<TToolbarEntry>& entries)
{
    QList<int> numbers;
    for (const TToolbarEntry& e : entries)
        numbers << e.Number;
    return numbers;
}

// Hands out a fixed sequence, as a seeded generator would.
TRandomSource Sequence(QList<int> values)
{
    // The position is shared, so copies of the returned source continue one sequence instead of
    // each starting over. After the last value it wraps to the first, and the remainder keeps each
    // draw below n.
    auto next = std::make_shared<qsizetype>(0);
    return [values, next](int n) {
        const int v = values.at(*next % values.size());
        ++*next;
        return v % n;
    };
}

TEST(ToolbarLists, InitButtonsFromTheStoredOrder)
{
    struct Case {
        const char* order;
        QList<int> current;
        const char* why;
    };
    // In "5,5,x,6" the second 5 is dropped, x turns into a separator and 6 stays, which gives 5,
    // 0, 6. Separators are exempt from the rule against duplicates. Empty text still yields one
    // piece that is no number, and so one separator.
    const Case cases[] = {
        {"1,0,0,99,4", {1, 0, 0, 0, 4}, "99 counts as a separator"},
        {"5,5,x,6", {5, 0, 6}, "a number twice shows once; no number is a separator"},
        {"", {0}, "an empty order is one separator"},
        {"1,0,38,36,0,4,5,6,0,7,0,9,11,12,0,13,0,16,18", {1, 0, 38, 36, 0, 4, 5, 6, 0, 7, 0, 9, 11, 12, 0, 13, 0, 16, 18},
         "the default order"},
    };
    for (const Case& c : cases) {
        TToolbarButtonLists lists;
        lists.InitButtons(QLatin1StringView(c.order));
        EXPECT_EQ(Numbers(lists.Current), c.current) << c.why;
        EXPECT_EQ(lists.Available.first().Number, 0) << "the separator stays available";
    }
    TToolbarButtonLists lists;
    lists.InitButtons(QStringLiteral("1,0,0,99,4"));
    EXPECT_EQ(lists.Current[0].Text, QStringLiteral("Check Mail"));
    EXPECT_EQ(lists.Current[1].Text, QStringLiteral("Separator"));
    EXPECT_EQ(lists.Current[4].Text, QStringLiteral("Compose New Message"));
    // Writing back gives the cleaned order: the unknown 99 is now stored as 0.
    EXPECT_EQ(lists.GetButtonOrder(), QStringLiteral("1,0,0,0,4"));
}

TEST(ToolbarLists, AddRemoveAndMove)
{
    TToolbarButtonLists lists;
    lists.InitButtons(QStringLiteral("1,4"));
    const qsizetype available = lists.Available.size();
    // Available starts: Separator, Send Queued Messages (3), Calendar (36), ...
    lists.Add({0, 1});
    EXPECT_EQ(Numbers(lists.Current), QList<int>({1, 4, 0, 3}));
    EXPECT_EQ(lists.Available.size(), available - 1);
    EXPECT_EQ(lists.Available.first().Number, 0);

    // Both positions refer to the list as it was before the call: from 1, 4, 0, 3 the separator at
    // 2 and the button at 0 go, leaving 4, 3. Button 1 returns to the end of Available.
    lists.Remove({2, 0});
    EXPECT_EQ(Numbers(lists.Current), QList<int>({4, 3}));
    EXPECT_EQ(lists.Available.last().Number, 1);

    // The moves return the entry's new position so that the selection can follow it. At either end
    // nothing moves and the position comes back unchanged.
    EXPECT_EQ(lists.MoveUp(0), 0);
    EXPECT_EQ(lists.MoveDown(0), 1);
    EXPECT_EQ(lists.GetButtonOrder(), QStringLiteral("3,4"));
    EXPECT_EQ(lists.MoveDown(1), 1);
    EXPECT_EQ(lists.MoveUp(1), 0);
    EXPECT_EQ(lists.GetButtonOrder(), QStringLiteral("4,3"));
}

TEST(SkinList, NamesAndRefusals)
{
    // An empty result means the name is accepted; otherwise the result is the text to show.
    EXPECT_EQ(CheckSkinName(QStringLiteral("Blue Sky")), QString());
    for (const char* bad : {"a/b", "a\\b", "c:", "*", "what?", "\"q\"", "<x>", "a|b"})
        EXPECT_EQ(CheckSkinName(QLatin1StringView(bad)), QStringLiteral("Invalid filename! Cannot use \\/:*?\"<>|"))
            << bad;
    // System skins reach up to entry 12, so 13 is the first that may be deleted.
    EXPECT_EQ(SkinDeleteRefusal(12), QStringLiteral("Cannot delete a system skin."));
    EXPECT_EQ(SkinDeleteRefusal(0), QStringLiteral("Cannot delete a system skin."));
    EXPECT_EQ(SkinDeleteRefusal(13), QString());
}

TEST(AutoColourize, GoldenColours)
{
    TSkin skin;
    // Kept for the last check: this is one colour that the colouring must leave alone.
    const TColor untouched = skin.HiddenSelBack;
    // The base and the five draws fix every result. The highlight is the base with its two lower
    // bytes swapped, 80C0 becoming C080. Second shades are the first less a fixed step per byte:
    // DialogBack2 lies 1F below DialogBack1, IndexShade 0A below IndexBack, and both toolbar
    // backgrounds drop by 2F.
    const TColor highlight = AutoColourize(0x3080C0, skin, Sequence({0, 1, 2, 3, 7}));
    EXPECT_EQ(highlight, 0x30C080);
    EXPECT_EQ(skin.DialogBack1, 0x8BBFE9);
    EXPECT_EQ(skin.DialogBack2, 0x6CA0CA);
    EXPECT_EQ(skin.DialogText, 0x000000);
    EXPECT_EQ(skin.TagBack, 0xC08030);
    EXPECT_EQ(skin.TagText, 0xFFFFFF);
    EXPECT_EQ(skin.IndexBack, 0x8BBFE9);
    EXPECT_EQ(skin.IndexShade, 0x81B5DF);
    EXPECT_EQ(skin.SmallToolbarBack1, 0xC0E098);
    EXPECT_EQ(skin.SmallToolbarBack2, 0x91B169);
    EXPECT_EQ(skin.SmallToolbarText, 0x000000);
    EXPECT_EQ(skin.ActiveTabBack1, 0xC5DFF4);
    EXPECT_EQ(skin.InactiveTabBack1, 0xBF97DF);
    EXPECT_EQ(skin.MainToolbarBack1, 0xBF97DF);
    EXPECT_EQ(skin.MainToolbarBack2, 0x9068B0);
    EXPECT_EQ(skin.MessageBack, 0x8BBFE9);
    EXPECT_EQ(skin.MessageLink, 0xFF0000);
    EXPECT_EQ(skin.WndBack, 0x647E93);
    EXPECT_EQ(skin.WndText, 0xFFFFFF);
    EXPECT_EQ(skin.HiddenSelBack, untouched);
}

TEST(AutoColourize, BlackBaseGivesBlackDialogsWithWhiteText)
{
    TSkin skin;
    // A single 0 is enough because the sequence wraps. With a black base the second dialog shade
    // cannot go below 0, and the index shade turns 0A lighter instead of darker.
    AutoColourize(0, skin, Sequence({0}));
    EXPECT_EQ(skin.DialogBack1, 0);
    EXPECT_EQ(skin.DialogBack2, 0);
    EXPECT_EQ(skin.DialogText, 0xFFFFFF);
    EXPECT_EQ(skin.IndexShade, 0x0A0A0A);
    EXPECT_EQ(skin.MainToolbarBack1, 0xDFDFDF);
    EXPECT_EQ(skin.WndBack, 0x545454);
}

TEST(AutoColourize, SurpriseDrawsTheBaseFirst)
{
    TSkin a, b;
    // The first three draws make the base, filling it from the lowest byte up: C0, 80, 30 give
    // 3080C0. The other five match the direct call below, so both skins must come out alike.
    const TColor base = SurpriseColourize(a, Sequence({0xC0, 0x80, 0x30, 0, 1, 2, 3, 7}));
    EXPECT_EQ(base, 0x3080C0);
    AutoColourize(0x3080C0, b, Sequence({0, 1, 2, 3, 7}));
    EXPECT_EQ(a.WndBack, b.WndBack);
    EXPECT_EQ(a.SmallToolbarBack1, b.SmallToolbarBack1);
}

TEST(CustomizeSettings, WritesTheChoicesBack)
{
    TMainSettings settings;
    settings.Position.SidebarSectionAlign = QStringLiteral("LLLLLR");
    TCustomizeChoices choices;
    choices.ToolbarOrder = QStringLiteral("1,0,4");
    choices.IndexFont = {QStringLiteral("Verdana"), QStringLiteral("9")};
    // Font sizes arrive as typed text. "big" and the empty size below fall back to 8, while " 11 "
    // is read as 11 in spite of its blanks.
    choices.MessageFont = {QStringLiteral("Arial"), QStringLiteral("big")};
    choices.MonoFont = {QStringLiteral("Mono"), QStringLiteral(" 11 ")};
    choices.NoteFont = {QStringLiteral("Tahoma"), QString()};
    // Stored the other way round: choosing the skin's toolbar turns ToolbarWin off.
    choices.SkinToolbar = true;
    choices.SkinEntry = 12;
    // Entry 12 is a system skin, whose name is stored with a question mark in front. Entry 14
    // further down is the user's own and is stored as its trimmed text.
    choices.SkinText = QStringLiteral("<Dark Vista>");
    choices.Layout = 2;
    choices.Preview = false;
    TSkin working;
    working.WndBack = 0x123456;

    const TCustomizeOutcome outcome = SaveCustomizeSettings(choices, working, settings);
    // SidebarsChanged was not set, so the sidebar choices are ignored and the stored alignment
    // stays as it was.
    EXPECT_FALSE(outcome.RebuildSidebars);
    EXPECT_EQ(settings.Position.SidebarSectionAlign, QStringLiteral("LLLLLR"));
    // The preview change is only reported and left to the caller. The stored state still says
    // shown, which is why the second save, with Preview true again, asks for no toggle.
    EXPECT_TRUE(outcome.TogglePreview);
    EXPECT_EQ(settings.Program.ToolbarOrder2, QStringLiteral("1,0,4"));
    EXPECT_EQ(settings.Program.IndexFontSize, 9);
    EXPECT_EQ(settings.Program.MessageFontSize, 8);
    EXPECT_EQ(settings.Program.MessageMonoFontSize, 11);
    EXPECT_EQ(settings.Program.NoteFontSize, 8);
    EXPECT_FALSE(settings.Program.ToolbarWin);
    EXPECT_EQ(settings.Skin.Name, QStringLiteral("?<Dark Vista>"));
    EXPECT_EQ(settings.Skin.WndBack, 0x123456);
    EXPECT_EQ(settings.Program.IndexLines, 2);
    EXPECT_FALSE(settings.Program.IndexNarrow);
    EXPECT_EQ(SetLayoutTabValues(settings), 2);

    choices.SidebarsChanged = true;
    // The six flags become one letter per section, R where true and L elsewhere, so the last two
    // give LLLLRR.
    choices.Sidebars.Right = {false, false, false, false, true, true};
    choices.SkinEntry = 14;
    choices.SkinText = QStringLiteral("  Ocean ");
    choices.Layout = 1;
    choices.Preview = true;
    const TCustomizeOutcome second = SaveCustomizeSettings(choices, working, settings);
    EXPECT_TRUE(second.RebuildSidebars);
    EXPECT_FALSE(second.TogglePreview);
    EXPECT_EQ(settings.Position.SidebarSectionAlign, QStringLiteral("LLLLRR"));
    EXPECT_EQ(settings.Skin.Name, QStringLiteral("Ocean"));
    EXPECT_EQ(SetLayoutTabValues(settings), 1);
    settings.Program.IndexNarrow = false;
    settings.Program.IndexLines = 1;
    // With one index line and no narrow index, neither of the other two layouts applies and the
    // first tab is chosen.
    EXPECT_EQ(SetLayoutTabValues(settings), 0);
}

TEST(CustomizeSettings, SidebarPage)
{
    const auto visible = [](int section) { return section != 2; };
    // A small r counts as right too. Visibility comes from the function passed in, here false for
    // section 2 only, and does not depend on the letters.
    const TSidebarChoices choices = LoadSidebars(QStringLiteral("LLLLRr"), visible);
    EXPECT_EQ(choices.Visible, (std::array<bool, 6>{true, true, false, true, true, true}));
    EXPECT_EQ(choices.Right, (std::array<bool, 6>{false, false, false, false, true, true}));
    // Five letters are too few for six sections, so the whole text is disregarded and every
    // section falls to the left.
    const TSidebarChoices shortText = LoadSidebars(QStringLiteral("RRRRR"), visible);
    EXPECT_EQ(shortText.Right, (std::array<bool, 6>{}));
}

TEST(PaneLayout, SidebarOfEachSection)
{
    struct Case {
        const char* align;
        int section;
        TSidebarSide side;
    };
    // Only r or R at the section's own place means right; other letters mean left. Short text, and
    // section 6 even when a seventh letter exists, also give left, because only sections 0 to 5
    // have a side.
    const Case cases[] = {
        {"LLLLRR", 4, TSidebarSide::Right}, {"LLLLRR", 5, TSidebarSide::Right}, {"LLLLRR", 3, TSidebarSide::Left},
        {"LLLLrr", 4, TSidebarSide::Right}, {"RRRRR", 0, TSidebarSide::Left},   {"RRRRRR", 6, TSidebarSide::Left},
        {"RRRRRRR", 6, TSidebarSide::Left}, {"xRxxxx", 1, TSidebarSide::Right}, {"", 0, TSidebarSide::Left},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSidebarForSection(QLatin1StringView(c.align), c.section), c.side) << c.align << " " << c.section;
}

TEST(PaneLayout, SectionVisibleInItsSidebar)
{
    // Both sides carry an entry for every section, and the alignment text decides which of the two
    // is asked. Section 4 is hidden on the left and visible on the right, so changing its letter
    // from L to R changes the answer.
    QList<TAppSection> left(7), right(7);
    left[4].Visible = false;
    right[4].Visible = true;
    right[0].Visible = false;
    EXPECT_FALSE(IsSidebarSectionVisible(QStringLiteral("LLLLLL"), left, right, 4));
    EXPECT_TRUE(IsSidebarSectionVisible(QStringLiteral("LLLLRL"), left, right, 4));
    left[0].Visible = false;
    EXPECT_FALSE(IsSidebarSectionVisible(QStringLiteral("RRRRRR"), left, right, 9)); // no such section: the first
    EXPECT_FALSE(IsSidebarSectionVisible(QStringLiteral("RRRRRR"), {}, {}, 0));
}

TEST(PaneLayout, SectionSizesText)
{
    QList<TAppSection> sections(7);
    // The last argument replaces a height of 0, and -1 hides a section. A hidden section takes no
    // room, so section 3 starts at 20 + 0 + 50 = 70.
    ApplyAppBarSizesText(sections, QStringLiteral("0,-1,50,200,9999,0"), 20);
    EXPECT_EQ(sections[0].Height, 20);
    EXPECT_FALSE(sections[1].Visible);
    EXPECT_EQ(sections[2].Height, 50);
    EXPECT_EQ(sections[3].Top, 70);
    EXPECT_EQ(sections[4].Height, 9999);
    EXPECT_EQ(sections[6].Height, 0); // no entry: left as it was
    // The text written back has one number for each of the seven sections: the replaced zeros
    // appear as 20, the hidden section as -1, and the untouched last one as 0.
    EXPECT_EQ(AppBarSizesText(sections), QStringLiteral("20,-1,50,200,9999,20,0"));

    const TLayoutDefaults d = LayoutDefaultsFor({600, QSize(800, 450), QSize(180, 500), 120});
    EXPECT_EQ(d.IdxWidth, 297);
    EXPECT_EQ(d.MsgWidth, 198);
    EXPECT_EQ(d.IndexSizeNarrow, 200);
    EXPECT_EQ(d.IndexSizeStacked, 150);
    EXPECT_EQ(d.MbxHeight, 247);
    // With true the second argument decides, and the result changes at 20. With false the third
    // decides, and the result changes at 5.
    EXPECT_EQ(DockAlignFor(true, 19, 0), 0);
    EXPECT_EQ(DockAlignFor(true, 20, 0), 2);
    EXPECT_EQ(DockAlignFor(false, 0, 4), 1);
    EXPECT_EQ(DockAlignFor(false, 0, 5), 3);
}

TEST(SkinResources, BuiltInGeometry)
{
    TSkin skin;
    SaveSkinButtonPos(skin);
    const QList<int> lefts = {9, 9, 69, 129, 174, 219, 264, 309, 369, 414, 459, 504, 554, 554,
                              604, 649, 694, 739, 784, 829, 874, 919, 964, 1009, 1054, 1099, 1144, 1189};
    // Buttons are numbered from 1 but stored from 0, hence the i + 1 in the failure text.
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(skin.Buttons[size_t(i)].Left, lefts[i]) << i + 1;
    // Buttons 13 and 14 share the left edge 554, so 14 sits lower, at 22, to stay clear of the one
    // above it.
    for (int n = 1; n <= 18; ++n)
        EXPECT_EQ(skin.Buttons[size_t(n - 1)].Top, n == 14 ? 22 : 3) << n;
    EXPECT_EQ(skin.Buttons[28].Left, 0);
    // A size that was never set falls back to 16 x 16, while a real one is returned unchanged,
    // even when it is not square.
    EXPECT_EQ(SmallButtonSize(QSize()), QSize(16, 16));
    EXPECT_EQ(SmallButtonSize(QSize(24, 20)), QSize(24, 20));
    // Index 15 is button 16, the number that appears in both names. Comparing with std::string
    // compares the text itself.
    EXPECT_EQ(BuiltInToolbarButtons()[15].Bitmap, std::string("WTOOL16BL"));
    EXPECT_EQ(BuiltInToolbarButtons()[15].PressedBitmap, std::string("WTOOL16AL"));
}

TEST(AdvancedOptions, RowsFromTheSettings)
{
    TMainSettings settings;
    settings.Program.ThreadLimit = 0;
    // The lookup fields are bits spread over four rows: 221 stands for 1, 222 for 2, 223 for 4 and
    // 224 for 8. So 2 | 8 checks 222 and 224 and leaves 221 clear.
    settings.Program.ContactLookupFields = 2 | 8;
    const QList<TAdvancedRow> rows = LoadAdvanced(settings);
    int groups = 0;
    for (const TAdvancedRow& row : rows)
        groups += row.Kind == TAdvancedKind::Group;
    EXPECT_EQ(groups, 8);
    EXPECT_EQ(rows.size(), 8 + 45);
    EXPECT_EQ(rows[0].Caption, QStringLiteral("Interface Options"));
    EXPECT_EQ(rows[1].Id, 603);
    // Returns a copy of the row. An unknown id gives a default row, so a missing option shows up
    // as a failed comparison.
    const auto find = [&](int id) {
        for (const TAdvancedRow& row : rows)
            if (row.Id == id)
                return row;
        return TAdvancedRow{};
    };
    EXPECT_EQ(find(902).Text, QStringLiteral("0"));
    EXPECT_EQ(find(902).Kind, TAdvancedKind::Number);
    EXPECT_EQ(find(902).Caption, QStringLiteral("Maximum number of accounts to check\rat the same time when checking mail"));
    EXPECT_FALSE(find(221).Checked);
    EXPECT_TRUE(find(222).Checked);
    EXPECT_TRUE(find(224).Checked);
}

TEST(AdvancedOptions, SavingRows)
{
    TMainSettings settings;
    settings.Program.ThreadLimit = 0;
    settings.Program.TimeOut = 45;
    settings.Program.ContactLookupFields = 15;
    QList<TAdvancedRow> rows = LoadAdvanced(settings);
    for (TAdvancedRow& row : rows) {
        if (row.Id >= 221 && row.Id <= 224)
            row.Checked = row.Id == 223;
        if (row.Id == 901)
            row.Text.clear();
        if (row.Id == 603)
            row.Checked = false;
    }
    rows.removeIf([](const TAdvancedRow& row) { return row.Id == 1103; });
    // Changed after the rows were loaded and with its own row removed, so false can only last if
    // the save leaves options without a row alone.
    settings.Program.QPHeaders = false;
    SaveAdvanced(rows, settings);
    EXPECT_EQ(settings.Program.ThreadLimit, 0);
    EXPECT_EQ(settings.Program.TimeOut, 45);
    EXPECT_EQ(settings.Program.ContactLookupFields, 4);
    EXPECT_FALSE(settings.Program.ShowHints);
    EXPECT_FALSE(settings.Program.QPHeaders); // a missing row keeps the value
    EXPECT_TRUE(settings.Program.CheckForUpdateAuto);
}

TEST(AdvancedOptions, GroupCaptions)
{
    // The number of options is added only when the second argument is true; otherwise the 3 is
    // ignored.
    EXPECT_EQ(AdvancedGroupCaption(QStringLiteral("Folder Index"), false, 3), QStringLiteral("<html><b>Folder Index</b>"));
    EXPECT_EQ(AdvancedGroupCaption(QStringLiteral("Folder Index"), true, 3),
              QStringLiteral("<html><b>Folder Index</b> (3 options)"));
}

} // namespace
