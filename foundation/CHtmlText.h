// Moving text between plain lines, HTML lines and one-line previews:
// escaping for HTML, character references, the plain-text conversion of HTML
// mail, the guard for embedded documents and the sanitiser of received HTML.
//
// Received mail flows through all of it, so every routine makes one pass over
// its input into one output buffer and ends on any input.
//
// Body text is bytes in the message's charset (QByteArray); the structural
// work only looks at ASCII, so UTF-8 text passes through unharmed. Display
// text (escaping, values of generated pages) is QString.
#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

namespace HtmlText {

// Markers of the plain-text conversion: start and end of a quoted block and
// a paragraph break.
inline constexpr char kQuoteStart = '\x0C';
inline constexpr char kQuoteEnd = '\x0E';
inline constexpr char kParagraph = '\x0B';

// Deepest quoted-block nesting that gets its own prefix; deeper blocks are
// shown at this level, which keeps the output within a fixed multiple of the
// input.
inline constexpr int kMaxBlockQuoteDepth = 10;

} // namespace HtmlText

// Escapes text for HTML in place: CR to "<br>", LF dropped, TAB to four
// "&nbsp; ", controls, "&", "<", ">" and the non-breaking space to numeric
// references, runs of blanks kept visible.
void HtmlEscapeText(QString& text);
QString HtmlEscaped(const QString& text);
void HtmlEscapeLines(QStringList& lines);

// Text for a double- or single-quoted attribute value: "&", "<", ">", quotes
// and control characters as numeric references, nothing else changed.
QString HtmlAttributeEscaped(const QString& text);

// Escapes code-page text (codePage -1: UTF-8) and gives it as Unicode text.
// In UTF-8 text the non-breaking space is left as it is. The text is Unicode
// whatever utf8 says; the flag is kept for callers that pass it.
QString HtmlEscapeToWide(const QByteArray& text, int codePage, bool utf8);

// As HtmlEscapeText, with entity names for Latin-1 characters ("&eacute;").
void HtmlEscapeWithNames(QString& text);

// Replaces character references. Names count only when the whole run of
// letters and digits is a known entity ("&amp" without ";" too); "&#" decimal
// and "&#x" hexadecimal give any code point. With utf8 the characters are
// written as UTF-8, else in the system code page ("?" where it has none).
void DecodeHtmlEntities(QByteArray& text, bool utf8);
// The Unicode character of an entity name; 0 when the name is unknown.
char32_t HtmlEntityCode(const QByteArray& name);

// Replaces "%XX" escapes by their bytes.
void DecodeUrlEscapes(QByteArray& text);

// Turns HTML lines into plain lines in place. Quoted blocks get quotePrefix
// and a blank in front of each of their lines.
void HtmlToPlainLines(QByteArrayList& lines, bool utf8, const QByteArray& quotePrefix = ">");
// The same for Unicode lines.
void HtmlToPlainLines(QStringList& lines, const QString& quotePrefix = QStringLiteral(">"));
// The plain text of HTML lines, each line followed by CR LF; lines unchanged.
QByteArray PlainTextOfLines(const QByteArrayList& lines);

// A light conversion of HTML into one line of text for the message list.
QByteArray HtmlToPreviewText(const QByteArray& text);

// Escapes every line and appends "<br>"; with wrap the lines become a page.
void PlainLinesToHtml(QStringList& lines, bool wrap);

// Keeps an HTML document inserted into a page from opening or closing it:
// the first "<html", "<body", "<head", "<meta", "</html", "</body" and
// "</head" each get a "z" in their name.
QByteArray DefuseHtmlDocumentTags(const QByteArray& text);
QString DefuseHtmlDocumentTags(const QString& text);

// Disarms remote content and scripts of received HTML in place: the names that
// load or run something get "tavosanitized_" in front, which the viewer does
// not know. Running it again changes nothing.
void SanitizeHtml(QByteArrayList& lines, bool blockRemoteContent, bool blockScripts);
