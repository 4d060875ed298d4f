// The line rules around the body editor's HTML reader and writer: repairs of
// HTML other mail programs write, on the way in; divisions for paragraphs,
// tabs, no-break spaces and the default font's body rule, on the way out.
// The last line of a list is left as it is both ways. The lines are joined
// with line breaks, which keep words apart without an added blank.
#pragma once
#include "foundation/FtwColors.h"

#include <QStringList>

struct TBodyDefaultFont {
    QString Name;
    int Size = 10;  // points
    TColor Colour = 0;
};

// HTML lines as the editor's reader should take them.
QStringList HtmlLinesForEditor(const QStringList& lines);
// The editor writer's HTML lines as the program sends them.
QStringList HtmlLinesFromEditor(const QStringList& lines, const TBodyDefaultFont& font);
// Plain lines for the editor: a line of exactly the fixed length that ends in
// a blank loses the blank a soft wrap left (length 0: no fixed length).
QStringList PlainLinesForEditor(const QStringList& lines, int fixedLength);
// One paragraph as lines of at most width characters, broken after the last
// blank that fits (a word longer than the width is cut), as "fold -s" does.
QStringList WrapParagraph(const QString& text, int width);

// The editor's BodyCharset at the file edge: 65535 UTF-8 (code page -1), 256
// and above that code page, below it [Program] SystemCodePage.
int BodyCharsetCodePage(int bodyCharset);
// The charset value of a composer's code page (UTF-8 is 65535).
int BodyCharsetOf(int codePage);
// Characters the code page lacks written as "&#N;"; the others stay.
QString EncodeWideAsEntities(const QString& text, int codePage);
// Text for a file in the charset: HTML keeps missing characters as entities;
// plain text that does not fit is written as UTF-8 rather than lose them.
QByteArray EncodeBodyText(const QString& text, int bodyCharset, bool html);
// A file's text: UTF-8 when it is valid UTF-8, else the charset's code page.
QString DecodeBodyText(const QByteArray& bytes, int bodyCharset);
