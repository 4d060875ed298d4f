// The frame of the frameless PIM windows (notes, diary entries): the title
// strip's gradient, and presses that move or resize the window.
#pragma once
#include "foundation/FtwColors.h"

class QEvent;
class QLabel;
class QObject;
class QRect;
class QToolButton;
class QWidget;

// The title strip's parts: the caption, then the menu and close buttons.
void LayOutPimTitle(QWidget& strip, QLabel& caption, QToolButton& menu, QToolButton& close);

// The title strip from colour to colour darkened.
void PaintPimTitle(QWidget& window, const QRect& title, TColor colour);
// A left press on a part of the window resizes it near an edge and moves it
// elsewhere; true when the press was taken.
bool PimWindowPress(QWidget& window, QObject* watched, QEvent* event);
