// The decorative frame of a calendar control: four strips and eight corner
// marks, as rectangles; the control's widget paints them.
#pragma once
#include "calendar/model/CvdColors.h"

#include <QList>
#include <QRect>
#include <functional>

class TvdBorder {
public:
    bool GradientFill() const { return FGradientFill; }
    void SetGradientFill(bool value) { Store(FGradientFill, value); }
    TColor GradientStartColor() const { return FGradientStartColor; }
    void SetGradientStartColor(TColor value) { Store(FGradientStartColor, value); }
    TColor GradientEndColor() const { return FGradientEndColor; }
    void SetGradientEndColor(TColor value) { Store(FGradientEndColor, value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { Store(FColor, value); }
    int Width() const { return FWidth; }
    void SetWidth(int value) { Store(FWidth, value); }
    TColor CornerColor() const { return FCornerColor; }
    void SetCornerColor(TColor value) { Store(FCornerColor, value); }
    bool CornerVisible() const { return FCornerVisible; }
    void SetCornerVisible(bool value) { Store(FCornerVisible, value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { Store(FVisible, value); }
    int Size() const { return FVisible ? FWidth : 0; }

    // Left, top, right and bottom strips of a client area; none when nothing is drawn.
    QList<QRect> Strips(QSize client) const;
    // The eight 20-pixel marks, two per corner.
    QList<QRect> CornerMarks(QSize client) const;
    static constexpr int CornerLength = 20;

    // Repaints the owning control.
    std::function<void()> OnChanged;

private:
    template <class T>
    void Store(T& field, T value)
    {
        field = value;
        if (OnChanged)
            OnChanged();
    }
    bool FGradientFill = true;
    TColor FGradientStartColor = cl3DLight;
    TColor FGradientEndColor = clBtnShadow;
    TColor FColor = clBtnShadow;
    int FWidth = 0;
    TColor FCornerColor = clBtnFace;
    bool FCornerVisible = false;
    bool FVisible = true;
};
