// Small readers and writers of an HTML message's head and body tag (base
// font, background, style block), font-size steps and points, colours as HTML
// text, coloured quotes, and two splitters the importers use. Plain
// procedures without state; they also run on the rendering thread.
#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

#include "foundation/FtwColors.h"


// --- Head and body tag ---

void SetHtmlBodyColor(QStringList& lines, TColor color);
// " background=..." of the body tag, or empty.
QString GetBodyBackground(const QStringList& lines);
// " bgcolor=..." of the body tag, or empty.
QString GetBodyBgColor(const QStringList& lines);
void RemoveBodyBackground(QStringList& lines);

// Whether the system has a screen font of a name. The window layer sets the
// check from its font list; without one no font is known.
using TFontCheck = std::function<bool(const QString& family)>;
void SetScreenFontCheck(TFontCheck check);

// The face of the first base-font tag when it is a known screen font, else empty.
QString GetBaseFontFace(const QStringList& lines);
// The size of the first base-font tag, or empty.
QString GetBaseFontSize(const QStringList& lines);

// The text of the first style block; with commentOut the block is hidden in an
// HTML comment unless it already is.
QString ExtractStyleBlock(QStringList& lines, bool commentOut);

// --- Sizes and colours ---

// fontSizeBias is the setting [Program] FontSizeBias (2 by default).
int HtmlSizeToPoints(int step, int fontSizeBias = 2);
int PointsToHtmlSize(int points, int fontSizeBias = 2);

// Six upper-case hexadecimal digits RRGGBB; system colours are resolved first.
QString ColorToHtmlHex(TColor color);
// "RRGGBB" or one of the 16 HTML colour names; anything else is black.
TColor HtmlColorToColor(const QString& text);

// Colours of quote levels 0 to 5: the viewer's text colour, then the settings
// ColQuote1 to ColQuote5.
using TQuoteColors = std::array<TColor, 6>;
// The quote colours' defaults: navy, maroon, purple, blue, red.
TQuoteColors DefaultQuoteColors(TColor textColor);

// Plain quoted lines as HTML, each level in its colour.
void ColorQuotedHtml(const QStringList& plainLines, QStringList& htmlLines, const QString& prefix,
                     bool italic, const TQuoteColors& colors);

// --- Splitting ---

// Fields separated by separator; a field in double quotes may hold it
// (a quote after a backslash does not end the field).
void SplitQuotedFields(const QString& text, QChar separator, QStringList& list);
// The text outside "<" ... ">"; the tags' contents go into list.
QString SplitHtmlTags(const QString& text, QStringList& list);
// The rest of the first line that begins with prefix (any case), or empty.
QString FindLineValueByPrefix(const QString& prefix, const QStringList& lines);

// Deletes the listed files that lie inside the temporary folder; then clears
// the list.
void DeleteListedTempFiles(QStringList& list);
