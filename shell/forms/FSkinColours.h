// Stored colour values (0x00BBGGRR or a system colour) at the window edge.
#pragma once
#include "foundation/FtwColors.h"

#include <QColor>
#include <QString>

QColor ToQColor(TColor colour);
TColor FromQColor(const QColor& colour);
// "#rrggbb" for style sheets.
QString CssColour(TColor colour);
