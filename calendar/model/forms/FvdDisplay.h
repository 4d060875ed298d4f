// Display settings the contact cards accept: colours, font, gradients,
// a background picture and a shadow, repainting a bound control.
#pragma once
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdFont.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

// Holds settings and paints nothing itself; the setters defined outside the class finish with an
// update of the bound control.
class TvdDisplay {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // Changes made through this reference do not pass through Repaint; SetFont does.
    TvdFont& Font() { return FFont; }
    void SetFont(const TvdFont& value);
    bool GradientFill() const { return FGradientFill; }
    void SetGradientFill(bool value);
    bool GradientFillHeaders() const { return FGradientFillHeaders; }
    // Stores the flag without asking for a repaint.
    void SetGradientFillHeaders(bool value) { FGradientFillHeaders = value; }
    const QPixmap& Bitmap() const { return FBitmap; }
    void SetBitmap(const QPixmap& value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor value);
    bool Shadow() const { return FShadow; }
    void SetShadow(bool value);

    // Takes no ownership and does not repaint at once; null unbinds, and later setters then only
    // store.
    void BindControl(QWidget* control) { FControl = control; }

private:
    void Repaint();
    TColor FColor = clBtnFace;
    TvdFont FFont;
    bool FGradientFill = false;
    bool FGradientFillHeaders = false;
    QPixmap FBitmap;
    TColor FShadowColor = clBtnShadow;
    bool FShadow = false;
    QPointer<QWidget> FControl;
};
