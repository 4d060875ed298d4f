// The quoting tools of the composer as line work: the lines a tool works on,
// re-flowing, quoting and unquoting them, and the HTML that puts the result
// back into the body with its quote levels coloured. The quote pane shows the
// same HTML.
#pragma once
#include "foundation/CHtmlBody.h"

#include <QString>
#include <QStringList>

enum class TQuoteTool { Reflow, Quote, Unquote, PasteQuoted };

// [Message] QuoteChar (whatever UseQuoteChar says) and WrapAt, [Program]
// ColourQuoted with the quote colours, and the skin's window text colour.
struct TQuoteToolSettings {
    QString QuoteChar = QStringLiteral(">");
    int WrapAt = 70;
    bool ColourQuoted = true;
    TQuoteColors QuoteColors = DefaultQuoteColors(0);
    TColor TextColor = 0;
};

// The selection's lines when there is one, else the whole body's plain lines.
QStringList QuoteSourceLines(const QString& selection, const QString& plainBody);

// The tool's line work on lines.
QStringList ApplyQuoteTool(TQuoteTool tool, const QStringList& lines, const TQuoteToolSettings& settings);

// The lines as an HTML document, coloured by quote level or in the text
// colour; no lines give no HTML.
QStringList QuotedTextHtml(const QStringList& lines, const TQuoteToolSettings& settings);
