// The rules of the family's small controls that need no window: spin edit
// values and keys, link texts and their addresses, glyph-button captions.
#pragma once
#include <QChar>
#include <QString>
#include <functional>
#include <optional>

// v within min..max; equal limits mean no limits.
int SpinClampValue(int v, int min, int max);
// The text as a number; an empty or unreadable text reads as min.
int SpinReadValue(const QString& text, int min);
// Signs, digits, the decimal separator and control characters but Enter;
// with the editor off, neither Backspace nor anything printable.
bool SpinIsValidChar(QChar c, bool editorEnabled, QChar decimalSeparator);

// A text shown as a link: it holds "www." in any case.
bool IsLinkText(const QString& text);
// The web address a link text opens: "http://" put in front of a text
// without a scheme; none for another scheme or a local path.
std::optional<QString> LinkAddress(const QString& text);

// A glyph button's caption: as many blanks as the glyph is wide in average
// characters, then the caption without its blanks. width measures a text.
QString GlyphPaddedCaption(const QString& caption, int glyphWidth, const std::function<int(const QString&)>& width);
