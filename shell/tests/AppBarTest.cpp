// The side bar's section stacking: expanding, dragging, packing, fitting and
// the layout text, on a bar of seven 20-pixel headers.
#include "shell/CAppBar.h"

#include <gtest/gtest.h>

namespace {

// Seven sections like the side bar's, in a host 400 pixels high.
struct Bar {
    TtwAppBar bar{20};
    Bar(int height = 400)
    {
        // The sections get the ids 0 to 6 in this order, so the tests' 4 is Folders and 6 is
        // Accounts.
        for (const char* c : {"Shortcuts", "Calendar", "Notes", "Diary", "Folders", "Contacts", "Accounts"})
            bar.AddSection(QString::fromLatin1(c));
        bar.HostWidth = 150;
        bar.HostHeight = height;
    }
    // An unknown id finds the first section, so a wrong number in a test would quietly check
    // Shortcuts instead of failing here.
    TtwAppSection& S(int id) { return *bar.FindSection(id); }
    QList<int> Tops()
    {
        QList<int> tops;
        // A hidden section is listed as -1 rather than left out, so that a position in the list
        // still equals the section's id.
        for (TtwAppSection* s : bar.Sections())
            tops << (s->Visible ? s->Top : -1);
        return tops;
    }
    QList<int> Heights()
    {
        QList<int> heights;
        for (TtwAppSection* s : bar.Sections())
            heights << (s->Visible ? s->Height : -1);
        return heights;
    }
};

} // namespace

TEST(AppBar, LookupsOverVisibleSections)
{
    Bar b;
    b.bar.SetSectionVisible(2, false);
    b.bar.SetSectionVisible(3, false);
    EXPECT_EQ(b.bar.VisibleCount(), 5);
    EXPECT_EQ(b.bar.VisibleBefore(b.S(4)), 2);
    EXPECT_EQ(b.bar.PreviousVisible(4)->Id, 1);
    EXPECT_EQ(b.bar.NextVisible(1)->Id, 4);
    EXPECT_EQ(b.bar.NextVisible(6), nullptr);
    EXPECT_EQ(b.bar.FindSection(42)->Id, 0) << "an unknown id finds the first section";
    EXPECT_EQ(TtwAppBar().FindSection(0), nullptr);
}

TEST(AppBar, ExpandGivesOneSectionAllFreeHeight)
{
    Bar b;
    EXPECT_TRUE(b.bar.ExpandSection(4));
    // Seven headers take 140 of the 400 pixels. The 260 left over go to section 4 on top of its
    // own 20, which makes 280, and section 5 starts at 80 + 280 = 360.
    EXPECT_EQ(b.Tops(), (QList<int>{0, 20, 40, 60, 80, 360, 380}));
    EXPECT_EQ(b.Heights(), (QList<int>{20, 20, 20, 20, 280, 20, 20}));
    EXPECT_FALSE(b.S(4).Collapsed);
    EXPECT_TRUE(b.S(5).AtBottom && b.S(6).AtBottom) << "headers under the expanded one sit at the bottom";
    EXPECT_FALSE(b.S(3).AtBottom);
    EXPECT_FALSE(b.bar.ExpandSection(4)) << "already expanded: nothing changes";
    EXPECT_FALSE(b.bar.ExpandSection(7)) << "outside the list";
    EXPECT_FALSE(b.bar.ExpandSection(-1));
}

TEST(AppBar, DraggingMovesHeadersAndPushesNeighbours)
{
    Bar b;
    b.bar.ExpandSection(4);
    // The Folders header dragged 40 pixels down: Diary above grows.
    b.bar.BeginDrag(5);
    // The header was gripped 5 pixels down, so 45 means a move of 40: from 80 to 120. Section 3
    // starts at 60 and grows to 60 pixels, while section 4 still ends at 360 and shrinks to 240.
    b.bar.DragSection(4, 45);
    EXPECT_EQ(b.S(4).Top, 120);
    EXPECT_EQ(b.S(3).Height, 60);
    EXPECT_EQ(b.S(4).Height, 240);
    EXPECT_TRUE(b.bar.Moved);
    b.bar.EndDrag();
    EXPECT_FALSE(b.bar.Dragging);

    // Calendar's header dragged up past Shortcuts cannot move the first one.
    Bar first;
    first.bar.ExpandSection(4);
    first.bar.BeginDrag(0);
    first.bar.DragSection(0, 50);
    EXPECT_EQ(first.S(0).Top, 0) << "the first header stays";

    // Folders dragged 100 pixels up pushes Diary, Notes and Calendar along.
    Bar push;
    push.bar.ExpandSection(6);
    push.bar.BeginDrag(0);
    // With section 6 expanded, six headers lie above it and it starts at 120. The first drag is
    // therefore 20 pixels down, to 140. The second asks for 200 up, beyond the top of the bar, so
    // the checks look at how the headers above give way and where they stop.
    const int before = push.S(6).Top;
    push.bar.DragSection(6, -(before - 140));
    EXPECT_EQ(push.S(6).Top, 140);
    push.bar.DragSection(6, -200);
    EXPECT_EQ(push.S(5).Top, push.S(6).Top - 20) << "the neighbour is pushed, not overlapped";
    EXPECT_GE(push.S(1).Top, 20);
    EXPECT_EQ(push.S(0).Top, 0);
}

TEST(AppBar, PackClosesGapsAndCollapsesSmallSections)
{
    Bar b;
    b.bar.ExpandSection(4);
    // A section left 30 pixels high (below h + 16) collapses when packed.
    b.S(2).Height = 30;
    b.S(3).Top = 70;
    b.S(3).Height = 10;
    // Section 2 starts at 40 and falls back to 20 pixels, so section 3 has to move up from 70 to
    // 60 to close the gap.
    b.bar.Pack();
    EXPECT_EQ(b.S(2).Height, 20);
    EXPECT_EQ(b.S(3).Top, 60);
    EXPECT_EQ(b.S(3).Height, 20) << "grew by the gap, then collapsed";
    EXPECT_TRUE(b.S(3).Collapsed);
}

TEST(AppBar, FitToPanelFollowsTheHost)
{
    Bar b;
    b.bar.ExpandSection(4);
    b.bar.HostHeight = 600;
    b.bar.FitToPanel();
    // The two bottom headers keep their 20 pixels, at 580 and 560. Section 4 still starts at 80
    // and takes the 200 pixels gained: 560 - 80 = 480.
    EXPECT_EQ(b.S(6).Top + b.S(6).Height, 600) << "the bottom header follows the bottom edge";
    EXPECT_EQ(b.S(5).Top, 560);
    EXPECT_EQ(b.S(4).Height, 480);
    for (TtwAppSection* s : b.bar.Sections())
        EXPECT_EQ(s->Width, 150);

    Bar tiny(100);
    tiny.bar.ExpandSection(0);
    const QList<int> tops = tiny.Tops();
    tiny.bar.FitToPanel();
    EXPECT_EQ(tiny.Tops(), tops) << "seven headers do not fit 100 pixels: nothing moves";
}

TEST(AppBar, LayoutText)
{
    struct Case {
        const char* text;
        const char* expected;
        const char* why;
    };
    // In the first text 9999 is more than the bar holds and ends as the 280 that are free. Hiding
    // two sections frees 40 more, giving 320, and hiding one gives 300. In the last, 100 and five
    // headers of 20 leave 200 for section 6.
    const Case cases[] = {
        {"0,0,0,0,9999,0", "20,20,20,20,280,20,20", "the default text: Folders takes the room"},
        {"0,0,-1,-1,9999,0", "20,20,-1,-1,320,20,20", "hidden sections"},
        {"0,x,0,0,9999,0", "20,-1,20,20,300,20,20", "a value that is not a number counts as -1"},
        {"100,0", "100,20,20,20,20,20,200", "missing trailing values leave their sections; the last takes the rest"},
    };
    for (const Case& c : cases) {
        Bar b;
        b.bar.SetLayoutText(QString::fromLatin1(c.text));
        QStringList heights;
        for (int h : b.Heights())
            heights << QString::number(h);
        // The same expected text is compared with the written layout and with the real heights, so
        // the layout text must state what the sections actually have, with -1 for hidden ones, and
        // not echo the text that was set.
        EXPECT_EQ(b.bar.GetLayoutText(), QString::fromLatin1(c.expected)) << c.why;
        EXPECT_EQ(heights.join(u','), QString::fromLatin1(c.expected)) << c.why;
        int bottom = 0;
        for (TtwAppSection* s : b.bar.Sections())
            if (s->Visible)
                bottom = std::max(bottom, s->Bottom());
        EXPECT_EQ(bottom, 400) << c.why << ": the sections fill the bar";
    }
}
