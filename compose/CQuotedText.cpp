/*
 * Carries text through the quoting tools: source lines are taken from the selection or the body, a
 * tool reworks a copy of them, and the result is rendered as HTML. Each step takes and returns
 * line lists and keeps no state, so the steps can be used separately.
 */
#include "compose/CQuotedText.h"

#include "foundation/CHtmlText.h"
#include "foundation/CQuoting.h"
#include "foundation/CTextLines.h"

namespace {

QString FontTag(TColor color)
{
    return QStringLiteral("<font%1>").arg(QStringLiteral(" color=\"#%1\"").arg(ColorToHtmlHex(color)));
}

QStringList SingleColourHtml(QStringList lines, const QString& tag)
{
    // Escaping must come before the tags are added, or the tags themselves would be escaped and
    // shown as text.
    HtmlEscapeLines(lines);
    for (QString& line : lines)
        line = tag + line + QStringLiteral("</font><br>");
    return lines;
}

} // namespace

QStringList QuoteSourceLines(const QString& selection, const QString& plainBody)
{
    QString text = selection.isEmpty() ? plainBody : selection;
    // The editor's selection ends its paragraphs with these.
    text.replace(QChar(0x2029), u'\n');
    // Both Unicode separators, paragraph and line, become line feeds before the text is split.
    text.replace(QChar(0x2028), u'\n');
    return TextLines::SplitLines(text);
}

QStringList ApplyQuoteTool(TQuoteTool tool, const QStringList& lines, const TQuoteToolSettings& settings)
{
    // The quoting functions change their list in place, so they work on a copy and the caller's
    // lines stay as they were.
    QStringList result = lines;
    switch (tool) {
    case TQuoteTool::Reflow:
        ReflowQuotedText(result, settings.QuoteChar, settings.WrapAt);
        break;
    case TQuoteTool::Unquote:
        UnquoteLines(result, settings.QuoteChar);
        break;
    case TQuoteTool::Quote:
    // Pasting quoted differs from quoting only in where the lines come from, so both share this
    // call.
    case TQuoteTool::PasteQuoted:
        QuoteLines(result, settings.QuoteChar, false, true, settings.WrapAt, 1);
        break;
    }
    return result;
}

QStringList QuotedTextHtml(const QStringList& lines, const TQuoteToolSettings& settings)
{
    const QString tag = FontTag(settings.TextColor);
    QStringList html;
    if (settings.ColourQuoted)
        ColorQuotedHtml(lines, html, settings.QuoteChar, false, settings.QuoteColors);
    else
        html = SingleColourHtml(lines, tag);
    // Must come before first(), which needs a non-empty list.
    if (html.isEmpty())
        return html;
    html.first().prepend(QStringLiteral("<html>") + QStringLiteral("<body%1>").arg(QString()) + tag);
    html.append(QStringLiteral("</body></html>"));
    return html;
}
