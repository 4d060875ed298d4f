/*
 * Converts six hex digits to a colour with red lowest ("FF8000" gives 0x0080FF, bad input 0) and
 * substitutes variables ignoring case.
 */
#include "shell/TempDeps.h"
int HtmlColorToColor(const QString& t) { bool ok; int v = t.toInt(&ok, 16); if (t.size() == 6 && ok) return ((v >> 16) & 255) + (v & 0xFF00) + ((v & 255) << 16); return 0; }
void ReplaceVariable(const QString& var, const QString& value, QString& text, bool) { text.replace(var, value, Qt::CaseInsensitive); }
