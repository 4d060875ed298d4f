// The print preview's arithmetic: zoom entries and steps, panel places,
// grid lines and page buttons.
#include "mail/ui/CPrintPreviewLayout.h"

#include <gtest/gtest.h>

namespace {

// A4 at 300 dpi in a 600 x 820 scroll box at 96 dpi.
TPreviewGeometry A4(bool two = false)
{
    TPreviewGeometry g;
    g.Client = QSize(600, 820);
    g.ScreenDpi = 96;
    // Paper sizes are in printer dots: 2480 / 300 is about 8.27 inches across and 3508 / 300 about
    // 11.69 inches down.
    g.Paper = QSize(2480, 3508);
    g.PrinterDpiX = g.PrinterDpiY = 300;
    g.TwoPages = two;
    return g;
}

} // namespace

TEST(PrintPreviewLayout, ZoomEntries)
{
    const TPreviewGeometry g = A4();
    // The box loses 10 pixels of border on each side. Its height gives 800 / 96 = 8.33 inches for
    // 11.69 inches of paper, a zoom of about 0.713; its width gives 580 / 96 = 6.04 for 8.27,
    // about 0.731.
    EXPECT_NEAR(ZoomFor(zeFitToPage, g, 1), 800.0 / 96 / (3508.0 / 300), 1e-9);
    EXPECT_NEAR(ZoomFor(zeFitToWidth, g, 1), 580.0 / 96 / (2480.0 / 300), 1e-9);
    // The last argument is the custom zoom. It comes back unchanged here, while the fixed entries
    // below give their own factor.
    EXPECT_EQ(ZoomFor(zeCustom, g, 2.5), 2.5);
    EXPECT_EQ(ZoomFor(ze25, g, 1), 0.25);
    EXPECT_EQ(ZoomFor(ze400, g, 1), 4.0);
}

TEST(PrintPreviewLayout, FitToPageCentresThePageAndHidesScrollBars)
{
    const TPreviewLayout l = LayOutPreview(zeFitToPage, A4(), 1);
    EXPECT_EQ(l.Page.height(), int(96 * l.Zoom * 3508 / 300));
    // The page fills the height: 20 pixels of border make the container a pixel higher than the box.
    EXPECT_EQ(l.Page.height(), 800);
    EXPECT_EQ(l.Container, QSize(599, 820));
    // The page is centred in the container: about 565 pixels of width in 599 leave about 17 on the
    // left. The top border stays at 10.
    EXPECT_EQ(l.First, QPoint((599 - l.Page.width()) / 2, 10));
    EXPECT_FALSE(l.ScrollBars);
    EXPECT_FALSE(l.OnePage);
    const TPreviewLayout two = LayOutPreview(zeFitToPage, A4(true), 1);
    // The second page stands beside the first at the same height, with a gap of 20 pixels.
    EXPECT_EQ(two.Second, QPoint(two.First.x() + two.Page.width() + 20, two.First.y()));
    EXPECT_TRUE(two.ScrollBars) << "two pages wider than the box scroll";
}

TEST(PrintPreviewLayout, LargeZoomPlacesThePageAtTenPixelsWithScrollBars)
{
    // Two pages are asked for, but at 200 percent one page is already about 1587 pixels wide in a
    // box of 600, and the layout falls back to a single page.
    const TPreviewLayout l = LayOutPreview(ze200, A4(true), 1);
    EXPECT_TRUE(l.OnePage);
    EXPECT_EQ(l.First, QPoint(10, 10));
    EXPECT_EQ(l.Container, QSize(l.Page.width() + 20, l.Page.height() + 20));
    EXPECT_TRUE(l.ScrollBars);
}

TEST(PrintPreviewLayout, ZoomClicksStopAtTwentyAndAtATenth)
{
    double zoom = 1;
    for (int i = 0; i < 20; ++i)
        zoom = ZoomedIn(zoom);
    // The limit is tested before a step and not after it, so the last step may pass 20. What
    // counts is that a further click changes nothing.
    EXPECT_GE(zoom, 20);
    EXPECT_LT(zoom, 30);
    EXPECT_EQ(ZoomedIn(zoom), zoom);
    zoom = 1;
    for (int i = 0; i < 20; ++i)
        zoom = ZoomedOut(zoom);
    EXPECT_LE(zoom, 0.1);
    EXPECT_GT(zoom, 0.05);
    EXPECT_EQ(ZoomedOut(zoom), zoom);
}

TEST(PrintPreviewLayout, CentimetresDrawAboutTwoAndAHalfTimesTheInchLines)
{
    // The counts are the paper's length rounded to the nearest unit: 11.69 inches give 12 lines
    // and 8.27 give 8, while 29.7 cm give 30 and 21.0 give 21.
    EXPECT_EQ(GridLineCount(3508, 300, false), 12);
    EXPECT_EQ(GridLineCount(3508, 300, true), 30);
    EXPECT_EQ(GridLineCount(2480, 300, false), 8);
    EXPECT_EQ(GridLineCount(2480, 300, true), 21);
}

TEST(PrintPreviewLayout, PageButtons)
{
    // Current counts from 0 and the label from 1, so page 2 of 3 reads "Page 3 of 3" and has no
    // next page.
    struct Case {
        int Current, Count;
        bool Next, Previous, Go;
        const char* Label;
    } cases[] = {
        {0, 1, false, false, false, "Page 1 of 1"},
        {0, 3, true, false, true, "Page 1 of 3"},
        {1, 3, true, true, true, "Page 2 of 3"},
        {2, 3, false, true, true, "Page 3 of 3"},
    };
    for (const Case& c : cases) {
        const TPageButtons b = PageButtons(c.Current, c.Count);
        EXPECT_EQ(b.Label, QString::fromLatin1(c.Label));
        EXPECT_EQ(b.Next, c.Next);
        // Last goes with Next and First with Previous; Go needs only more than one page.
        EXPECT_EQ(b.Last, c.Next);
        EXPECT_EQ(b.Previous, c.Previous);
        EXPECT_EQ(b.First, c.Previous);
        EXPECT_EQ(b.Go, c.Go);
    }
}
