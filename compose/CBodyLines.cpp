/*
 * Carries a message body between foreign HTML, the editor's HTML and the bytes of a file.
 * HtmlLinesForEditor and HtmlLinesFromEditor run each line but the last through an ordered table
 * of replacements, and the way out also merges style attributes and adds the default font's rule.
 * EncodeBodyText and DecodeBodyText stand at the file edge and get their code page from
 * BodyCharsetCodePage, where -1 means UTF-8. The functions keep no state between calls.
 */
#include "compose/CBodyLines.h"

#include "foundation/CCodePages.h"
#include "foundation/CHtmlBody.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <utility>

namespace {

// An empty paragraph as the editor holds one: a lone line break between two
// blocks would be a block of its own, two lines high, and every blank line of
// a quoted or forwarded text would double.
constexpr const char* kEmptyParagraph = "<div style=\"-qt-paragraph-type:empty;\"><br /></div>";

// Applied in this order to every line but the last on the way in. The euro
// and bullet entities stay as they are: the editor holds Unicode, and the
// charset is applied where the lines leave the program.
const std::pair<const char*, const char*> kInRules[] = {
    {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"", "<META HTTP-EQUIV=\"Content-Type; "},
    {"<p>&#160;</p>", kEmptyParagraph},
    {"<p class=\"p\">&#160;</p>", kEmptyParagraph},
    {"<p>&nbsp;</p>", kEmptyParagraph},
    {"<p class=\"p\">&nbsp;</p>", kEmptyParagraph},
    {"<div>&#160;</div>", kEmptyParagraph},
    {"<div class=\"p\">&#160;</div>", kEmptyParagraph},
    {"<div>&nbsp;</div>", kEmptyParagraph},
    {"<div class=\"p\">&nbsp;</div>", kEmptyParagraph},
    {"<div style=\"margin", "<div "},
    {";&nbsp;", "; "},
    {";&#160;", "; "},
    {"&nbsp;&", " &"},
    {"&#160;&", " &"},
    {"&#8211;", "-"},
    {"&#8216;", "'"},
    {"&#8217;", "'"},
    {"&#8220;", "\""},
    {"&#8221;", "\""},
    {"&#8230;", "..."},
    {"&#8218;", ","},
    {"&#8219;", "'"},
    {"<o:p>&nbsp;</o:p>", "&nbsp;"},
    {"<![", "<zz"},
};

// The order matters: the first rule looks for "</p>" and must run before that tag turns into
// "</div>". "<p>" and "<p " are separate rules so that tags such as "<pre>" are not touched.
const std::pair<const char*, const char*> kOutRules[] = {
    {"<br /></span></p>", "<br /><br /></span></p>"},
    {"<p>", "<div>"},
    {"<p ", "<div "},
    {"</p>", "</div>"},
    {";&#160;", "; "},
    {"\t", "&nbsp; &nbsp; "},
};

QString BodyRule(const TBodyDefaultFont& font)
{
    return QStringLiteral("body{font-family:'%1';font-size:%2pt;font-color:'#%3';}")
        .arg(font.Name)
        .arg(font.Size)
        .arg(ColorToHtmlHex(font.Colour));
}

// The body tag's own style attribute goes: the body rule above stands for it.
QString WithoutBodyStyle(const QString& line)
{
    const qsizetype body = line.indexOf(QLatin1String("<body "), 0, Qt::CaseInsensitive);
    const qsizetype close = line.indexOf(u'>', body);
    const qsizetype style = line.indexOf(QLatin1String("style=\""), body, Qt::CaseInsensitive);
    // A style found behind the closing '>' belongs to a later tag on the same line, so the line is
    // returned as it is.
    if (style < 0 || (close >= 0 && style > close))
        return line;
    const qsizetype end = line.indexOf(u'"', style + 7);
    if (end < 0)
        return line;
    // The blank before the attribute goes with it: <body style="a" x> becomes <body x>.
    const qsizetype from = style > 0 && line[style - 1] == u' ' ? style - 1 : style;
    return line.left(from) + line.mid(end + 1);
}

// The editor writes a list item's font and its margins as two style
// attributes of one tag; they become one.
QString WithOneStyleAttribute(const QString& line)
{
    if (!line.contains(QLatin1String("\" style=\"")))
        return line;
    static const QRegularExpression twice(QStringLiteral(R"re((<[a-zA-Z][^>]*?) style="([^"]*)"([^>]*?) style="([^"]*)")re"));
    QString out = line;
    // Each pass merges one pair and leaves one style attribute fewer, so the loop ends, and a tag
    // with three is merged in two passes. "color:red" and "margin:0" become "color:red; margin:0".
    for (QRegularExpressionMatch m = twice.match(out); m.hasMatch(); m = twice.match(out)) {
        QString first = m.captured(2).trimmed();
        // Without the semicolon the last declaration of the first attribute would run into the
        // first one of the second.
        if (!first.isEmpty() && !first.endsWith(u';'))
            first += u';';
        const QString merged = m.captured(1) + QStringLiteral(" style=\"") + first + u' ' + m.captured(4).trimmed()
                               + u'"' + m.captured(3);
        out.replace(m.capturedStart(), m.capturedLength(), merged);
    }
    return out;
}

} // namespace

QStringList HtmlLinesForEditor(const QStringList& lines)
{
    QStringList out = lines;
    if (out.isEmpty())
        return out;
    // This comes before the loop, so a list of a single line gets the tag too, although the rules
    // skip that line.
    if (!out.first().toLower().contains(QLatin1String("<html>")))
        out.first().prepend(QStringLiteral("<html>"));
    for (qsizetype i = 0; i + 1 < out.size(); ++i) {
        QString& line = out[i];
        for (const auto& [from, to] : kInRules)
            line.replace(QLatin1String(from), QLatin1String(to), Qt::CaseSensitive);
    }
    return out;
}

QStringList HtmlLinesFromEditor(const QStringList& lines, const TBodyDefaultFont& font)
{
    QStringList out;
    bool bodyMet = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (i + 1 < lines.size()) {
            // This must come before the table, whose ";&#160;" rule finds only the written entity
            // and not the character itself.
            line.replace(QChar(0xA0), QLatin1String("&#160;"));
            for (const auto& [from, to] : kOutRules)
                line.replace(QLatin1String(from), QLatin1String(to), Qt::CaseInsensitive);
        }
        if (line.contains(QLatin1String("<body "), Qt::CaseInsensitive)) {
            bodyMet = true;
            line = WithoutBodyStyle(line);
        }
        out << WithOneStyleAttribute(line);
        // The rule goes right behind the line that opens the style element. Once the body tag has
        // been met, "<style " in the message's own text adds no further rule.
        if (!bodyMet && line.contains(QLatin1String("<style "), Qt::CaseInsensitive))
            out << BodyRule(font);
    }
    return out;
}

QStringList PlainLinesForEditor(const QStringList& lines, int fixedLength)
{
    QStringList out;
    for (QString line : lines) {
        // The carriage return goes first, or it would count towards the length. With a fixed
        // length of 72, a line of 72 characters ending in a blank shrinks to 71, while a shorter
        // line keeps its blank.
        line.remove(u'\r');
        if (fixedLength > 0 && line.size() == fixedLength && line.endsWith(u' '))
            line.chop(1);
        out << line;
    }
    return out;
}

QStringList WrapParagraph(const QString& text, int width)
{
    // A text that fits comes back as one line, and so does an empty one; the result is never an
    // empty list.
    if (width <= 0 || text.size() <= width)
        return {text};
    QStringList lines;
    QString rest = text;
    while (rest.size() > width) {
        // The blank stays at the end of its line, so the pieces joined together give the text
        // again. With width 10, "hello brave world" becomes "hello ", "brave " and "world". The
        // cut is at least 1, so the rest shrinks with each pass.
        const qsizetype blank = rest.lastIndexOf(u' ', width - 1);
        const qsizetype cut = blank >= 0 ? blank + 1 : width;
        lines << rest.left(cut);
        rest = rest.mid(cut);
    }
    lines << rest;
    return lines;
}

namespace {

const int kUtf8Charset = 65535;

bool FitsCodePage(const QString& text, int codePage)
{
    // Plain ASCII is taken to fit without a conversion. The first character from 0x80 up settles
    // it for the whole text, which fits if it survives the way to the code page and back
    // unchanged.
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return CodePages::DecodeCodePageText(CodePages::WideToCodePage(text, codePage), codePage) == text;
    return true;
}

} // namespace

int BodyCharsetCodePage(int bodyCharset)
{
    if (bodyCharset == kUtf8Charset)
        return -1;
    return bodyCharset >= 256 ? bodyCharset : CodePages::SystemCodePage();
}

int BodyCharsetOf(int codePage)
{
    // 65001 is the usual number of the UTF-8 code page. Other values pass unchanged, so
    // BodyCharsetCodePage reads one below 256 as the system code page.
    return codePage == 65001 || codePage == kUtf8Charset ? kUtf8Charset : codePage;
}

QString EncodeWideAsEntities(const QString& text, int codePage)
{
    // If everything fits, the text is returned as it is; otherwise each character is tested alone.
    // A euro sign the code page lacks becomes "&#8364;".
    if (codePage < 0 || FitsCodePage(text, codePage))
        return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the first plane is two units; both go or stay together.
        const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, units);
        if (FitsCodePage(character, codePage))
            out += character;
        else
            out += QStringLiteral("&#%1;").arg(character.toUcs4().value(0));
        // The loop adds one itself, so this skips only the second half of a surrogate pair.
        i += units - 1;
    }
    return out;
}

QByteArray EncodeBodyText(const QString& text, int bodyCharset, bool html)
{
    const int codePage = BodyCharsetCodePage(bodyCharset);
    if (codePage < 0)
        return text.toUtf8();
    if (html) {
        // The editor's writer declares UTF-8; the file says what it holds.
        QString declared = text;
        declared.replace(QLatin1String("<meta charset=\"utf-8\""),
                         QStringLiteral("<meta charset=\"%1\"").arg(QString::fromLatin1(CodePages::IconvName(codePage))),
                         Qt::CaseInsensitive);
        return CodePages::WideToCodePage(EncodeWideAsEntities(declared, codePage), codePage);
    }
    // Plain text has no entities to fall back on. The UTF-8 bytes can be read back because
    // DecodeBodyText tries UTF-8 before the code page.
    return FitsCodePage(text, codePage) ? CodePages::WideToCodePage(text, codePage) : text.toUtf8();
}

QString DecodeBodyText(const QByteArray& bytes, int bodyCharset)
{
    // The stateless flag makes a sequence cut off at the end of the bytes an error too, so such a
    // text goes to the code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return CodePages::DecodeCodePageText(bytes, BodyCharsetCodePage(bodyCharset));
}
