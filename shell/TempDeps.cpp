#include "shell/TempDeps.h"
#include <algorithm>
void SplitColor(int c, int& r, int& g, int& b) { if (c < 0) c = 0xFFFFFF; r = c & 255; g = (c >> 8) & 255; b = (c >> 16) & 255; }
int MakeColor(int r, int g, int b) { return r + g * 256 + b * 65536; }
bool IsDarkColor(int c) { int r, g, b; SplitColor(c, r, g, b); return (r + g + b) / 3 <= 164; }
bool IsBelowMidGrey(int c) { int r, g, b; SplitColor(c, r, g, b); return (r + g + b) / 3 < 128; }
static int Each(int c, int (*f)(int)) { int r, g, b; SplitColor(c, r, g, b); return MakeColor(f(r), f(g), f(b)); }
int SoftenColor(int c) { return Each(c, [](int v) { return (v - 127) / 3 * 2 + 127; }); }
int MixColors(int a, int b) { int r1, g1, b1, r2, g2, b2; SplitColor(a, r1, g1, b1); SplitColor(b, r2, g2, b2); return MakeColor((r1 + r2) / 2, (g1 + g2) / 2, (b1 + b2) / 2); }
int AddColors(int a, int b) { int r1, g1, b1, r2, g2, b2; SplitColor(a, r1, g1, b1); SplitColor(b, r2, g2, b2); return MakeColor(std::min(r1 + r2, 255), std::min(g1 + g2, 255), std::min(b1 + b2, 255)); }
int BlendColor(int a, int b) { int r1, g1, b1, r2, g2, b2; SplitColor(a, r1, g1, b1); SplitColor(b, r2, g2, b2); auto f = [](int x) { return std::clamp(x, 0, 255); }; return MakeColor(f(r1 - (255 - r2)), f(g1 - (255 - g2)), f(b1 - (255 - b2))); }
int HtmlColorToColor(const QString& t) { bool ok; int v = t.toInt(&ok, 16); if (t.size() == 6 && ok) return ((v >> 16) & 255) + (v & 0xFF00) + ((v & 255) << 16); return 0; }
void ReplaceVariable(const QString& var, const QString& value, QString& text, bool) { text.replace(var, value, Qt::CaseInsensitive); }
