// Stored colour values (0x00BBGGRR or a system colour) at the window edge.
#pragma once
#include "foundation/FtwColors.h"

#include <QColor>
#include <QString>

class QWidget;

QColor ToQColor(TColor colour);
TColor FromQColor(const QColor& colour);
// "#rrggbb" for style sheets.
QString CssColour(TColor colour);
// Sets a widget's style sheet unless it holds that text already: a sheet set
// again unchanged still polishes the widget and its children anew.
void UpdateStyleSheet(QWidget* widget, const QString& sheet);
