/*
 * Turns a signature, named or taken from the account, into plain lines for a pane or into lines to
 * insert in a message. Both routes begin with Load, which fills the lines and IsHtml, and later
 * call ExpandForAccount for the variables. The pane route then flattens HTML to text; the insert
 * route deals with the base font before the expansion and wraps and defuses the lines after it.
 * Nothing is kept between calls.
 */
#include "compose/CSignatureLines.h"

#include "foundation/CHtmlBody.h"
#include "foundation/CHtmlText.h"
#include "foundation/CPageTemplates.h"
#include "foundation/CTextLines.h"
#include "foundation/CVariableSources.h"
#include "foundation/FListFillers.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMessageFields.h"
#include "mail/model/CMessageTemplates.h"
#include "shell/CSkin.h"

namespace {

// Only this many leading lines are handed to GetBaseFontFace.
constexpr int kBaseFontLines = 40;
// Bits of TSignatureFont::Style, which can be combined: 5 is bold and underlined.
constexpr int kBold = 1, kItalic = 2, kUnderline = 4;

TSignatureLines Load(const QString& name, const TSignatureContext& context)
{
    TSignatureLines signature;
    signature.Name = name;
    if (name.isEmpty())
        LoadAccountSignature(signature.Lines, context.Account, signature.Name, signature.IsHtml, context.SigFolder);
    else
        LoadSignature(signature.Lines, name, signature.IsHtml, context.SigFolder);
    return signature;
}

void ExpandForAccount(TSignatureLines& signature, const TSignatureContext& context)
{
    if (signature.Lines.isEmpty() || !context.Account || context.EditingTemplate)
        return;
    const TVariableSources& sources = context.Variables ? *context.Variables : VariableSources();
    QStringList expanded;
    // The expanded lines are taken over only on success; otherwise the lines stay as loaded.
    if (ExpandAccountVariables(context.Account->Name, expanded, signature.Lines, signature.IsHtml, sources))
        signature.Lines = expanded;
}

QStringList WithoutDoubledBreaks(const QStringList& lines)
{
    // A doubled break spans two lines, so the lines are joined before the search. "a", "", "b"
    // becomes "a", "b". The replacement is a single pass, so of two empty lines in a row one
    // remains.
    QString text = TextLines::JoinLines(lines);
    text.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
    return TextLines::SplitLines(text);
}

// The signature's own base font would change the font of the whole message:
// its tag is disabled and an ordinary font tag of that face goes after it.
void DisableBaseFont(QStringList& lines, const QString& face)
{
    // The size is read before the loop renames the tag, while the tag can still be recognised.
    const QString size = GetBaseFontSize(lines);
    const qsizetype count = lines.size();
    for (QString& line : lines) {
        const qsizetype at = line.indexOf(QLatin1StringView("<basefont"), 0, Qt::CaseInsensitive);
        if (at >= 0) {
            // Overwriting the "b" makes the tag "<Zasefont", which a browser ignores as unknown.
            // The line keeps its length and the tag's attributes stay in place.
            line[at + 1] = u'Z';
            break;
        }
    }
    QString attributes = QStringLiteral(" face=\"%1\"").arg(HtmlAttributeEscaped(face));
    if (!size.isEmpty())
        attributes += QStringLiteral(" size=\"%1\"").arg(HtmlAttributeEscaped(size));
    lines.insert(count, QStringLiteral("<font%1>").arg(attributes));
}

void PlainToFontHtml(QStringList& lines, const TSignatureFont& font, bool lineBreak)
{
    // Escaping comes first; done later it would also escape the tags added below and show them as
    // text.
    HtmlEscapeLines(lines);
    for (QString& line : lines)
        line += QStringLiteral("<br>");
    lines.prepend(OpenFontToHTML(font) + (lineBreak ? QStringLiteral("<br />") : QString()));
    lines.append(CloseFontToHTML(font));
}

// A signature may not hide the text or recolour the message it goes into.
void DefuseSignatureHtml(QStringList& lines)
{
    for (QString& line : lines) {
        // The 14 characters removed below are the length of this search text, so the two must
        // change together.
        const qsizetype size = line.indexOf(QLatin1StringView("font-size:0pt;"), 0, Qt::CaseInsensitive);
        if (size >= 0)
            line.remove(size, 14);
        // Searched only after the removal above, which may have shifted the text of the line. The
        // line must also hold a body tag, so a coloured table on a line of its own keeps its
        // colour. The attribute becomes "zgcolor", a name browsers do not know.
        const qsizetype bgcolor = line.indexOf(QLatin1StringView("bgcolor="), 0, Qt::CaseInsensitive);
        if (bgcolor >= 0 && line.contains(QLatin1StringView("<body "), Qt::CaseInsensitive)) {
            line[bgcolor] = u'z';
            return;
        }
    }
}

QString ColourValue(TColor color)
{
    // WindowText names a system colour and not a fixed RGB value, so it is written as black.
    return color == SystemColour::WindowText ? QStringLiteral("#000000") : u'#' + ColorToHtmlHex(color);
}

} // namespace

TSignatureLines SignaturePaneLines(const QString& name, const TSignatureContext& context)
{
    TSignatureLines signature = Load(name, context);
    ExpandForAccount(signature, context);
    if (signature.IsHtml && !signature.Lines.isEmpty()) {
        // The face must be read before HtmlToPlainLines, which leaves no tags to read it from.
        signature.FontFace = GetBaseFontFace(signature.Lines.mid(0, kBaseFontLines));
        HtmlToPlainLines(signature.Lines);
        signature.Lines = WithoutDoubledBreaks(signature.Lines);
    }
    return signature;
}

TSignatureLines SignatureInsertLines(const QString& name, const TSignatureContext& context, bool useSignatureFont,
                                     const TSignatureFont& font, bool lineBreak)
{
    TSignatureLines signature = Load(name, context);
    // Returning here keeps an empty signature empty. PlainToFontHtml would otherwise add its
    // opening and closing tags, and the caller would see lines to insert.
    if (signature.Lines.isEmpty())
        return signature;
    if (signature.IsHtml) {
        const QString face = GetBaseFontFace(signature.Lines.mid(0, kBaseFontLines));
        if (!face.isEmpty())
            DisableBaseFont(signature.Lines, face);
    }
    // A plain signature is expanded while still plain text, so the values put in for variables are
    // escaped together with the rest by PlainToFontHtml.
    ExpandForAccount(signature, context);
    if (!signature.IsHtml && useSignatureFont) {
        PlainToFontHtml(signature.Lines, font, lineBreak);
        // From here the lines count as HTML, both for the step below and for the caller.
        signature.IsHtml = true;
    }
    if (signature.IsHtml)
        DefuseSignatureHtml(signature.Lines);
    return signature;
}

QString OpenFontToHTML(const TSignatureFont& font)
{
    // The font name stands inside a quoted attribute, so it is escaped; a quote in it would end
    // the attribute early.
    QString attributes = QStringLiteral(" face=\"%1\"").arg(HtmlAttributeEscaped(font.Name));
    attributes += QStringLiteral(" size=\"%1\"").arg(PointsToHtmlSize(font.Size, font.FontSizeBias));
    attributes += QStringLiteral(" color=\"%1\"").arg(ColourValue(font.Color));
    QString tags = QStringLiteral("<font%1>").arg(attributes);
    if (font.Style & kBold)
        tags += QStringLiteral("<b>");
    if (font.Style & kItalic)
        tags += QStringLiteral("<i>");
    if (font.Style & kUnderline)
        tags += QStringLiteral("<u>");
    return tags;
}

// Closes in the reverse order of OpenFontToHTML so that the elements nest: style 3 opens b, then
// i, and closes i, then b. A style added to one function needs its counterpart in the other, with
// the same font passed to both.
QString CloseFontToHTML(const TSignatureFont& font)
{
    QString tags;
    if (font.Style & kUnderline)
        tags += QStringLiteral("</u>");
    if (font.Style & kItalic)
        tags += QStringLiteral("</i>");
    if (font.Style & kBold)
        tags += QStringLiteral("</b>");
    return tags + QStringLiteral("</font>");
}

QStringList SignatureMenuNames(const QString& sigFolder)
{
    QStringList names;
    FillSignatureNames(names, sigFolder);
    names.sort(Qt::CaseInsensitive);
    // Duplicates are compared with case, unlike the sorting, so "Work" and "work" both stay, next
    // to each other.
    names.removeDuplicates();
    return names;
}

QStringList ChangeSignatureMenuItems(const QStringList& names)
{
    // Without names the result still holds the separator and the toggle entry.
    return names + QStringList{QStringLiteral("-"), QStringLiteral("Toggle Signature")};
}
