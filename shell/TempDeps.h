// Stand-ins for foundation routines that other work is still building (colour
// arithmetic, HtmlColorToColor, ReplaceVariable); each goes when the real one lands.
#pragma once
#include <QString>
class TIniFile32;
void SplitColor(int color, int& r, int& g, int& b);
int MakeColor(int r, int g, int b);
bool IsDarkColor(int color);
bool IsBelowMidGrey(int color);
int SoftenColor(int color);
int MixColors(int c1, int c2);
int AddColors(int c1, int c2);
int BlendColor(int c1, int c2);
int HtmlColorToColor(const QString& text);
void ReplaceVariable(const QString& variable, const QString& value, QString& text, bool asHtml);
