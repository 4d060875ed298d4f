/*
 * Converts between stored colour values and QColor; a system colour is resolved to plain red,
 * green and blue on the way, so converting back does not restore it.
 */
#include "shell/forms/FSkinColours.h"

#include <QWidget>

QColor ToQColor(TColor colour)
{
    int r = 0, g = 0, b = 0;
    SplitColor(ColorToRGB(colour), r, g, b);
    return QColor(r, g, b);
}

TColor FromQColor(const QColor& colour)
{
    return MakeColor(colour.red(), colour.green(), colour.blue());
}

QString CssColour(TColor colour)
{
    return ToQColor(colour).name();
}

void UpdateStyleSheet(QWidget* widget, const QString& sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}
