/*
 * Does channel-wise arithmetic on colours. The operations split a colour with SplitColor, which
 * resolves system references through ColorToRGB, apply a formula to red, green and blue, and
 * repack with MakeColor; the lightness tests compare the channels' mean instead. The resolver is
 * the only shared mutable state.
 */
#include "foundation/FtwColors.h"

#include <algorithm>

namespace {

// The classic desktop scheme, as 0x00BBGGRR, by system colour index.
constexpr TColor kClassicColors[] = {
    0xC8C8C8, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
    0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xC56A31, 0xD8E9EC,
};

// A function-local static is built on first use, so a resolver can be set even during static
// initialisation.
TSystemColorResolver& Resolver()
{
    static TSystemColorResolver resolver;
    return resolver;
}

int Clamp(int value) { return std::clamp(value, 0, 255); }

template <typename Op>
TColor PerChannel(TColor color, Op op)
{
    int r, g, b;
    SplitColor(color, r, g, b);
    return MakeColor(op(r), op(g), op(b));
}

template <typename Op>
TColor PerChannel(TColor color1, TColor color2, Op op)
{
    int r1, g1, b1, r2, g2, b2;
    SplitColor(color1, r1, g1, b1);
    SplitColor(color2, r2, g2, b2);
    return MakeColor(op(r1, r2), op(g1, g2), op(b1, b2));
}

int Mean(TColor color)
{
    int r, g, b;
    SplitColor(color, r, g, b);
    return (r + g + b) / 3;
}

} // namespace

void SetSystemColorResolver(TSystemColorResolver resolver) { Resolver() = std::move(resolver); }

TColor ColorToRGB(TColor color)
{
    if (color >= 0)
        return color;
    const int index = color & 0xFF;
    // An empty resolver falls through to the table. The mask keeps the result non-negative, so it
    // is not taken for a reference again.
    if (Resolver())
        return Resolver()(index) & 0xFFFFFF;
    // Indexes past the table give black.
    return index < int(std::size(kClassicColors)) ? kClassicColors[index] : 0;
}

void SplitColor(TColor color, int& r, int& g, int& b)
{
    const TColor rgb = ColorToRGB(color);
    r = rgb & 0xFF;
    g = (rgb >> 8) & 0xFF;
    b = (rgb >> 16) & 0xFF;
}

// Does not clamp: a channel outside 0 to 255 spills into its neighbours.
TColor MakeColor(int r, int g, int b) { return r + g * 256 + b * 65536; }

void ClampRGB(int& r, int& g, int& b)
{
    r = Clamp(r);
    g = Clamp(g);
    b = Clamp(b);
}

TColor ShadeColor(TColor color, int amount)
{
    return PerChannel(color, [amount](int c) { return c > amount ? c - amount : 0; });
}

TColor TintColor(TColor color, int amount)
{
    return PerChannel(color, [amount](int c) { return c < 255 - amount ? c + amount : 255; });
}

bool IsLightColor(TColor color) { return Mean(color) > 164; }

bool IsDarkColor(TColor color) { return !IsLightColor(color); }

bool IsBelowMidGrey(TColor color) { return Mean(color) < 128; }

TColor SoftenColor(TColor color)
{
    // Dividing first truncates towards zero: 255 gives 42 * 2 + 127 = 211, and 0 gives 43.
    return PerChannel(color, [](int c) { return (c - 127) / 3 * 2 + 127; });
}

TColor MixColors(TColor color1, TColor color2)
{
    return PerChannel(color1, color2, [](int a, int b) { return (a + b) / 2; });
}

TColor AddColors(TColor color1, TColor color2)
{
    return PerChannel(color1, color2, [](int a, int b) { return std::min(a + b, 255); });
}

TColor BlendColor(TColor color1, TColor color2)
{
    // 200 with 155 gives 100; a dark second channel can take the difference below zero, hence the
    // clamp.
    return PerChannel(color1, color2, [](int a, int b) { return Clamp(a - (255 - b)); });
}
