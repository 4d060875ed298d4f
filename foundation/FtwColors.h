// Colour arithmetic on the stored colour values: 0x00BBGGRR, or a negative
// system-colour reference (its low byte the system colour's index) that is
// resolved to RGB before any arithmetic.
#pragma once
#include <cstdint>
#include <functional>

using TColor = int32_t;

// The RGB value of a system colour index. The forms layer sets one from the
// palette; without it the classic desktop colours apply.
using TSystemColorResolver = std::function<TColor(int index)>;
void SetSystemColorResolver(TSystemColorResolver resolver);

// A system colour reference resolved to RGB; RGB values unchanged.
TColor ColorToRGB(TColor color);

void SplitColor(TColor color, int& r, int& g, int& b);
TColor MakeColor(int r, int g, int b);
void ClampRGB(int& r, int& g, int& b);
// Each channel darkened (ShadeColor) or lightened (TintColor) by amount, within 0 to 255.
TColor ShadeColor(TColor color, int amount);
TColor TintColor(TColor color, int amount);
// Mean channel above 164; dark colours take white text.
bool IsLightColor(TColor color);
bool IsDarkColor(TColor color);
bool IsBelowMidGrey(TColor color);
// Each channel pulled a third of the way towards mid-grey.
TColor SoftenColor(TColor color);
TColor MixColors(TColor color1, TColor color2);
TColor AddColors(TColor color1, TColor color2);
// Each channel c1 - (255 - c2): a grey second colour darkens the first evenly.
TColor BlendColor(TColor color1, TColor color2);
