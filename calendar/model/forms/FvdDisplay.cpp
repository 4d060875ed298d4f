/*
 * Each setter here stores its value and then asks the bound control to repaint. FControl is a
 * guarded pointer, so with no control, or a deleted one, the value is just stored.
 */
#include "calendar/model/forms/FvdDisplay.h"

void TvdDisplay::SetColor(TColor value)
{
    FColor = value;
    Repaint();
}

void TvdDisplay::SetFont(const TvdFont& value)
{
    FFont.Assign(value);
    Repaint();
}

void TvdDisplay::SetGradientFill(bool value)
{
    FGradientFill = value;
    Repaint();
}

void TvdDisplay::SetBitmap(const QPixmap& value)
{
    FBitmap = value;
    Repaint();
}

void TvdDisplay::SetShadowColor(TColor value)
{
    FShadowColor = value;
    Repaint();
}

void TvdDisplay::SetShadow(bool value)
{
    FShadow = value;
    Repaint();
}

void TvdDisplay::Repaint()
{
    if (FControl)
        FControl->update();
}
