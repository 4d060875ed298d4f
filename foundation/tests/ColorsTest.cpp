/*
 * Checks colour arithmetic on values that keep red in the low byte, green in the middle and blue
 * above. Plain channel work comes first, then limits and rounding, then system colours, which have
 * to be resolved to real channels before any arithmetic. The resolver is shared state, so the test
 * that installs one removes it again.
 */
#include "foundation/FtwColors.h"

#include <gtest/gtest.h>

namespace {

TColor Grey(int n) { return MakeColor(n, n, n); }

constexpr TColor kRed = 0x0000FF;
constexpr TColor kWhite = 0xFFFFFF;
// The high byte 0xFF marks a system colour and the low byte carries its index. Arithmetic on this
// raw value would be meaningless.
constexpr TColor kBtnFace = static_cast<TColor>(0xFF00000F); // system colour 15

} // namespace

TEST(Colors, Channels)
{
    int r, g, b;
    SplitColor(0x123456, r, g, b);
    EXPECT_EQ(r, 0x56);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(MakeColor(0x56, 0x34, 0x12), 0x123456);
    r = 300, g = -5, b = 128;
    ClampRGB(r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 128);
}

TEST(Colors, Arithmetic)
{
    // Results are held to 0..255 per channel and halves are cut off: mixing 100 and 101 gives 100.
    // Blending with grey 192 subtracts 255 - 192 = 63, so 40 ends at 0.
    const struct {
        TColor actual;
        TColor expected;
        const char* why;
    } cases[] = {
        {ShadeColor(kWhite, 255), 0, "white shaded by 255 is black"},
        {ShadeColor(MakeColor(10, 100, 200), 50), MakeColor(0, 50, 150), "shade stops at 0"},
        {TintColor(0, 255), kWhite, "black tinted by 255 is white"},
        {TintColor(MakeColor(10, 100, 240), 20), MakeColor(30, 120, 255), "tint stops at 255"},
        {SoftenColor(kRed), MakeColor(211, 43, 43), "softened red"},
        {SoftenColor(Grey(127)), Grey(127), "mid-grey stays"},
        {MixColors(MakeColor(0, 100, 255), MakeColor(255, 101, 0)), MakeColor(127, 100, 127), "mix halves"},
        {AddColors(MakeColor(200, 10, 0), Grey(64)), MakeColor(255, 74, 64), "add limited to 255"},
        {BlendColor(MakeColor(200, 40, 255), Grey(192)), MakeColor(137, 0, 192), "blend darkens by 63"},
        {BlendColor(MakeColor(200, 40, 255), kWhite), MakeColor(200, 40, 255), "blend with white keeps"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.why;
}

TEST(Colors, LightAndDark)
{
    // The border lies between 164 and 165, and 164 itself counts as dark.
    EXPECT_TRUE(IsLightColor(Grey(165)));
    EXPECT_FALSE(IsLightColor(Grey(164)));
    EXPECT_TRUE(IsDarkColor(Grey(164)));
    EXPECT_TRUE(IsBelowMidGrey(Grey(127)));
    EXPECT_FALSE(IsBelowMidGrey(Grey(128)));
    EXPECT_FALSE(IsLightColor(MakeColor(255, 238, 0))) << "the mean is truncated: 164.3 is not above 164";
}

TEST(Colors, SystemColorsResolveBeforeArithmetic)
{
    EXPECT_EQ(ColorToRGB(kBtnFace), MakeColor(212, 208, 200)) << "classic button face";
    EXPECT_EQ(ColorToRGB(kRed), kRed);
    EXPECT_EQ(ShadeColor(kBtnFace, 8), MakeColor(204, 200, 192));

    SetSystemColorResolver([](int index) { return index == 15 ? Grey(40) : kWhite; });
    EXPECT_EQ(ColorToRGB(kBtnFace), Grey(40));
    EXPECT_TRUE(IsDarkColor(kBtnFace));
    // The resolver stays in force until replaced, so it is taken away here before it can reach
    // other tests.
    SetSystemColorResolver(nullptr);
    EXPECT_EQ(ColorToRGB(static_cast<TColor>(0xFF0000FE)), 0) << "unknown system colour";
}
