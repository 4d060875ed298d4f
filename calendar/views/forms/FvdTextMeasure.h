// The text measure of a widget's font.
#pragma once
#include "calendar/views/IvdTextMeasure.h"

#include <QFontMetrics>

class TFontMetricsMeasure : public IvdTextMeasure {
public:
    // The metrics are fixed at this point; a widget whose font changes later needs a new measure.
    explicit TFontMetricsMeasure(const QFont& font) : FMetrics(font) {}
    int TextWidth(const QString& text) const override { return FMetrics.horizontalAdvance(text); }
    int TextHeight(const QString& text) const override { return FMetrics.boundingRect(text).height(); }

private:
    QFontMetrics FMetrics;
};
