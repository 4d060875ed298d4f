// Stand-ins for foundation routines that other work is still building (HtmlColorToColor,
// ReplaceVariable); each goes when the real one lands.
#pragma once
#include <QString>
class TIniFile32;
int HtmlColorToColor(const QString& text);
void ReplaceVariable(const QString& variable, const QString& value, QString& text, bool asHtml);
