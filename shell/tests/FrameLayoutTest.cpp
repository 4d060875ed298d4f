// The frame's first place and the docking arithmetic of the mail area.
#include "shell/CFrameLayout.h"

#include <gtest/gtest.h>

TEST(FrameLayout, DefaultPlaceOnAScreen)
{
    EXPECT_EQ(DefaultFrameRect(QRect(0, 0, 800, 600)), QRect(5, 5, 790, 560)) << "800 wide is not wider than 800";
    // A sixteenth of the screen stays free on each side: 1920 / 16 = 120 and 1920 - 240 = 1680.
    // For the height, 1080 / 16 = 67.5 is cut to 67, and 1080 * 7 / 8 = 945.
    EXPECT_EQ(DefaultFrameRect(QRect(0, 0, 1920, 1080)), QRect(120, 67, 1680, 945));
    EXPECT_EQ(DefaultFrameRect(QRect(1920, 0, 1280, 1024)), QRect(1920 + 80, 64, 1120, 896)) << "a second screen";
}

TEST(FrameLayout, DockForm)
{
    struct Case {
        const char* why;
        TDockState state;
        bool prefer5;
        int clientHeight;
        TDockResult expected;
    };
    const QSize area(600, 400);
    // Five pixels are kept between the two parts. Stacked, a height of 150 leaves 400 - 150 - 5 =
    // 245, and a height of 300 leaves 95. Side by side the width counts instead: 600 - 250 - 5 =
    // 345. The splitter stands one pixel off that remainder, at 244, 96 or 346.
    const Case cases[] = {
        {"both hosts full: nothing happens", {area, true, 5, true, true, true, 100, 100}, true, 150, {false}},
        {"list host full: the preview host takes it", {area, true, 5, true, false, false, 200, 0}, true, 150,
         {true, 6, 150, false, 245, 0, 244}},
        {"client height 10 becomes half the area", {area, true, 5, true, false, false, 200, 0}, false, 10,
         {true, 6, 200, false, 195, 0, 194}},
        {"stacked, into the list host beside a visible preview", {area, true, 5, false, true, true, 100, 100}, true,
         300, {true, 5, 300, false, 100, 95, 96}},
        {"stacked, list alone fills", {area, true, 5, false, false, false, 100, 100}, true, 300,
         {true, 5, 300, true, 100, 95, 96}},
        {"side by side, into the preview host", {area, false, 5, true, false, false, 200, 0}, false, 150,
         {true, 6, 250, false, 345, 0, 346}},
    };
    for (const Case& c : cases) {
        // The width is 250 in every case, but only the side by side layout uses it as the client
        // size; the stacked ones go by clientHeight.
        const TDockResult r = DockFormLayout(c.state, c.prefer5, 250, c.clientHeight);
        EXPECT_EQ(r.Docked, c.expected.Docked) << c.why;
        // A refused docking carries no sizes worth comparing, so its case lists just the first
        // field.
        if (!r.Docked)
            continue;
        EXPECT_EQ(r.Target, c.expected.Target) << c.why;
        EXPECT_EQ(r.ClientSize, c.expected.ClientSize) << c.why;
        EXPECT_EQ(r.Dock5Fills, c.expected.Dock5Fills) << c.why;
        EXPECT_EQ(r.Dock5Size, c.expected.Dock5Size) << c.why;
        EXPECT_EQ(r.Dock6Size, c.expected.Dock6Size) << c.why;
        EXPECT_EQ(r.SplitterPos, c.expected.SplitterPos) << c.why;
    }
}
