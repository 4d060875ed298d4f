// TvdFont at the window edge: the QFont it stands for, and the binding that
// repaints a control whenever the font changes.
#pragma once
#include "calendar/model/CvdFont.h"

#include <QFont>

class QWidget;

// The face is resolved through fontconfig ("Tahoma" to its metric twin).
QFont ToQFont(const TvdFont& font);
// Binds font to control (CreateFor): every change repaints it.
void BindFontToControl(TvdFont& font, QWidget* control);
