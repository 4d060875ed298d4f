// The ruler's ticks and the snapping of dragged indents.
#include "compose/CBodyRuler.h"

#include <gtest/gtest.h>

// Checks the ruler's two calculations, ticks from a scale and width, and the snapping of an
// indent, both in pixels.
TEST(BodyRuler, TicksEveryQuarterCentimetre)
{
    // At 40 pixels per centimetre a quarter is 10, so the last tick within 85 is 80.
    const QList<TRulerTick> ticks = RulerTicks(40.0, 85);
    // Position, rank (2 whole, 1 half, 0 quarter) and the centimetre number, which stays 0 on the
    // lesser ticks.
    const QList<TRulerTick> expected = {{0, 2, 0},  {10, 0, 0}, {20, 1, 0}, {30, 0, 0}, {40, 2, 1},
                                        {50, 0, 0}, {60, 1, 0}, {70, 0, 0}, {80, 2, 2}};
    EXPECT_EQ(ticks, expected);
    EXPECT_TRUE(RulerTicks(0, 100).isEmpty()) << "no scale, no ticks";
}

TEST(BodyRuler, IndentsSnapToQuarters)
{
    struct Case {
        double x, expected;
        const char* why;
    };
    // Steps are 10 wide: 14 is 1.4 steps and gives 10, 16 is 1.6 and gives 20.
    const Case cases[] = {
        {0, 0, "at the edge"},        {14, 10, "down to the nearest quarter"}, {16, 20, "up to the nearest"},
        {-30, 0, "never below zero"}, {500, 300, "never past the text's width"},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SnappedIndent(c.x, 40.0, 300), c.expected) << c.why;
}
