// A font as the calendar's settings hold it: face, size, colour and style. A
// bound control is repainted whenever it changes (the binding lives with the
// windows).
#pragma once
#include "calendar/model/CvdTypes.h"
#include "calendar/model/CvdColors.h"

#include <functional>


class TvdFont {
public:
    TvdFont() = default;
    TvdFont(const TvdFont& other) = default;
    TvdFont& operator=(const TvdFont& other) = default;

    const QString& Name() const { return FName; }
    void SetName(const QString& value);
    int Size() const { return FSize; }
    void SetSize(int value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles value);
    // The platform's height in pixels at 96 dots an inch (negative: character height).
    int Height() const;
    void SetHeight(int value);

    // Copies the values; the source's binding comes along, so the copy
    // repaints the source's control.
    void Assign(const TvdFont& source);
    bool SameValues(const TvdFont& other) const;

    // Set by the control binding; called after every change.
    std::function<void()> OnChange;

private:
    void Changed();
    QString FName = QStringLiteral("Tahoma");
    int FSize = 8;
    TColor FColor = clWindowText;
    TFontStyles FStyle = 0;
};
