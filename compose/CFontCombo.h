// The font combo's rules without widgets: where its preview window goes and
// how a chosen font moves to the top of the list.
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

// The preview's top-left corner sits at the combo's bottom-right corner; it
// flips to end at the combo's left edge when it would leave the screen on the
// right, and to end at the combo's top edge when it would leave it at the
// bottom. All rectangles in screen coordinates.
QPoint FontPreviewPosition(const QRect& combo, const QSize& preview, const QRect& screen);

// Moves the chosen entry to the top (the first entry stays where it is). The
// most recent index (-1 none) grows by one when the entry came from below it.
// Answers the entry's new index.
int MoveUsedFontToTop(QStringList& entries, int chosen, int& mostRecent);
