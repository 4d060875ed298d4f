// The body ruler's arithmetic: ticks in centimetres and indents snapped to
// quarter centimetres.
#pragma once
#include <QList>

struct TRulerTick {
    int X = 0;
    int Size = 0;  // 0 quarter, 1 half, 2 whole centimetre
    int Label = 0; // the centimetre count at whole ticks
    bool operator==(const TRulerTick&) const = default;
};

// The ticks from 0 up to width pixels.
QList<TRulerTick> RulerTicks(double pixelsPerCm, int width);
// A marker dragged to x pixels from the text's edge: the indent in pixels,
// on the nearest quarter centimetre, never below 0 nor past maxWidth.
double SnappedIndent(double x, double pixelsPerCm, double maxWidth);
