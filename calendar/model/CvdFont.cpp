/*
 * Reports changes to the bound control: a setter given the value already held does nothing, so it
 * calls OnChange just for real changes, while Assign calls it even when nothing differs.
 */
#include "calendar/model/CvdFont.h"

#include <cmath>

void TvdFont::SetName(const QString& value)
{
    if (value == FName)
        return;
    FName = value;
    Changed();
}

void TvdFont::SetSize(int value)
{
    if (value == FSize)
        return;
    FSize = value;
    Changed();
}

void TvdFont::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    Changed();
}

void TvdFont::SetStyle(TFontStyles value)
{
    if (value == FStyle)
        return;
    FStyle = value;
    Changed();
}

int TvdFont::Height() const
{
    // Size 8 gives 8 * 96 / 72 = 10.67, so -11; SetHeight(-11) gives 8.25 and comes back to 8.
    return -static_cast<int>(std::lround(FSize * 96.0 / 72.0));
}

void TvdFont::SetHeight(int value)
{
    SetSize(static_cast<int>(std::lround(std::abs(value) * 72.0 / 96.0)));
}

void TvdFont::Assign(const TvdFont& source)
{
    FName = source.FName;
    FSize = source.FSize;
    FColor = source.FColor;
    FStyle = source.FStyle;
    OnChange = source.OnChange;
    Changed();
}

bool TvdFont::SameValues(const TvdFont& other) const
{
    return FName == other.FName && FSize == other.FSize && FColor == other.FColor && FStyle == other.FStyle;
}

void TvdFont::Changed()
{
    if (OnChange)
        OnChange();
}
