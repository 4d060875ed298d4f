// The font combo's rules: where the preview goes and which fonts move up.
#include "compose/CFontCombo.h"

#include <gtest/gtest.h>

// Checks two pure rules of the font combo: where the preview is placed beside it, and how a list
// of fonts is reordered when one is used.
TEST(FontCombo, PreviewPosition)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize preview(300, 75);
    struct Case {
        QRect combo;
        QPoint expected;
        const char* why;
    };
    // Normally the preview starts at 100 + 150 = 250 and 100 + 22 = 122. At x 800 it would end at
    // 1250, beyond 1000, so it starts at 800 - 300 = 500. At y 750 it would end at 847, so it
    // starts at 750 - 75 = 675.
    const Case cases[] = {
        {{100, 100, 150, 22}, {250, 122}, "at the combo's bottom-right corner"},
        {{800, 100, 150, 22}, {500, 122}, "near the right edge: ends at the combo's left edge"},
        {{100, 750, 150, 22}, {250, 675}, "near the bottom: ends at the combo's top edge"},
        {{800, 750, 150, 22}, {500, 675}, "both flips in the corner"},
        {{550, 100, 150, 22}, {700, 122}, "exactly touching the right edge stays"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontPreviewPosition(c.combo, preview, screen), c.expected) << c.why;
}

TEST(FontCombo, UsedFontsMoveToTheTop)
{
    QStringList fonts = {"A", "B", "C", "D", "E"};
    int mostRecent = -1;
    struct Step {
        int chosen;
        const char* order;
        int mostRecent;
        const char* why;
    };
    // The steps build on each other, since list and index carry over. A font from below the line
    // raises the index by one; choosing index 1 while the line is at 1 just reorders the fonts
    // above it.
    const Step steps[] = {
        {0, "ABCDE", -1, "the first entry stays"},
        {3, "DABCE", 0, "from below: moves up, the line under it"},
        {4, "EDABC", 1, "again from below: the line moves down one"},
        {1, "DEABC", 1, "from above the line: the line stays"},
        {9, "DEABC", 1, "no such entry"},
    };
    for (const Step& s : steps) {
        MoveUsedFontToTop(fonts, s.chosen, mostRecent);
        EXPECT_EQ(fonts.join(QString()), QLatin1String(s.order)) << s.why;
        EXPECT_EQ(mostRecent, s.mostRecent) << s.why;
    }
}
