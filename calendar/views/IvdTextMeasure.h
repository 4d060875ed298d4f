// How wide and high a text is in a view's font: the widgets answer with
// QFontMetrics, models without a window and tests with a fixed width.
#pragma once
#include <QString>

class IvdTextMeasure {
public:
    virtual ~IvdTextMeasure() = default;
    virtual int TextWidth(const QString& text) const = 0;
    virtual int TextHeight(const QString& text) const = 0;
};

// Every character equally wide.
class TFixedWidthMeasure : public IvdTextMeasure {
public:
    explicit TFixedWidthMeasure(int charWidth = 7, int height = 13) : FCharWidth(charWidth), FHeight(height) {}
    int TextWidth(const QString& text) const override { return FCharWidth * int(text.size()); }
    int TextHeight(const QString&) const override { return FHeight; }

private:
    int FCharWidth;
    int FHeight;
};
