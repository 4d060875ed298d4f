/*
 * Turns the composer's text into header lines, body lines and attachment parts, and reads encoded
 * lines back. The functions keep no state between calls and work on their arguments, so a caller
 * chains them as it needs. For a body, FitsCharset tells whether a charset can carry the text.
 * HtmlLinesForCharset and HtmlDeclaringCharset adapt HTML to it, and must run before EncodeLines
 * because they work on Unicode text. Links and embedded pictures are likewise changed while the
 * body is still text.
 */
#include "compose/CComposeText.h"

#include "compose/CBodyLines.h"
#include "foundation/CCodePages.h"
#include "foundation/CCommaText.h"
#include "foundation/CHtmlText.h"
#include "foundation/FProcs.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CmsAttachments.h"
#include "mail/model/CmsHeaderWords.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool IsUtf8Name(const QString& charset)
{
    return charset.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0
           || charset.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0;
}

// The limit is 126, so DEL (127) counts as outside ASCII and sends a header through encoding;
// control characters below 32 pass.
bool IsAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 126)
            return false;
    return true;
}

const char* const kLinkStarts[] = {"http://", "https://", "ftp://", "mailto:", "news://"};

// Returns the length of the link prefix at this place, or 0. Near the end of the text mid() gives
// a shorter string, which matches no prefix.
int LinkStartAt(const QString& text, int at)
{
    for (const char* start : kLinkStarts) {
        const QLatin1String s(start);
        if (text.mid(at, s.size()).compare(s, Qt::CaseInsensitive) == 0)
            return int(s.size());
    }
    return 0;
}

// Inside an anchor's text: the nearest tag before it opens an anchor.
bool InsideAnchor(const QString& text, int at)
{
    // The blank in "<a " matters: "</a>" or "<abbr>" as the nearest tag does not count as an open
    // anchor.
    const int open = text.lastIndexOf(u'<', at);
    return open >= 0 && text.mid(open, 3).compare(QLatin1String("<a "), Qt::CaseInsensitive) == 0;
}

} // namespace

// The CR LF pair goes first so that it becomes one blank: "a\r\nb" gives "a b", where replacing
// the characters singly would give two blanks.
QString OneLineText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return out;
}

void AddHeaderLine(QByteArrayList& headers, const QString& name, const QString& value, const QString& charset)
{
    const QString line = OneLineText(value);
    if (IsAscii(line)) {
        headers.append(QStringLiteral("%1: %2").arg(name, line).toUtf8());
        return;
    }
    // The last argument is the room the name, colon and blank already take on the first line, 9
    // for "Subject".
    const QByteArray encoded = EncodeHeaderWord(charset, line, int(name.size()) + 2);
    // The encoder may fold its result over several lines. The name goes before the first, and the
    // others become entries of their own without their CR, since an entry is one physical line.
    const QByteArrayList parts = encoded.split('\n');
    for (int i = 0; i < parts.size(); ++i) {
        QByteArray part = parts[i];
        if (part.endsWith('\r'))
            part.chop(1);
        headers.append(i == 0 ? name.toUtf8() + ": " + part : part);
    }
}

QString CommaText(const QStringList& entries) { return ListToCommaText(entries); }

void SetStatusValue(QByteArrayList& headers, const QString& value)
{
    DeleteAllHeaderFields(headers, QStringLiteral("Status"));
    headers.append(QStringLiteral("%1: %2").arg(QStringLiteral("Status"), value).toUtf8());
}

// Reads the old value before SetStatusValue deletes it. "R" with the letter O becomes "RO", while
// "r" with R stays "r"; the field is rewritten at the end of the headers in both cases.
void AppendStatusLetter(QByteArrayList& headers, QChar letter)
{
    QString value = GetHeaderField(headers, QStringLiteral("Status"));
    if (!value.contains(letter, Qt::CaseInsensitive))
        value += letter;
    SetStatusValue(headers, value);
}

QString MakeLinks(const QString& html)
{
    QString text = html;
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (!LinkStartAt(text, i))
            continue;
        if (i > 0 && (text.at(i - 1) == u'"' || text.at(i - 1) == u'='))
            continue;
        if (InsideAnchor(text, i))
            continue;
        int end = i;
        // A line end closes a link too: the next line's first word is no part of it.
        while (end < text.size() && !QStringLiteral(" ()<>\r\n").contains(text.at(end)))
            ++end;
        while (end > i && QStringLiteral("\r\n!+,-.:;=?").contains(text.at(end - 1)))
            --end;
        QString link = text.mid(i, end - i);
        QByteArray target = link.toUtf8();
        // The text is HTML, so "&" is already written as "&amp;". Decoding before the attribute is
        // escaped keeps it from becoming "&amp;amp;".
        DecodeHtmlEntities(target, true);
        const QString open = QStringLiteral("<a href=\"%1\">").arg(HtmlAttributeEscaped(QString::fromUtf8(target)));
        // The closing tag goes in first: inserting at the end does not shift the start position i.
        text.insert(end, QLatin1String("</a>"));
        text.insert(i, open);
        // Leaves i on the last character of "</a>" (4 characters), so the loop goes on behind the
        // anchor and does not find the same address again.
        i = int(end + open.size() + 4) - 1;
    }
    return text;
}

// Reads a file once, then gives every place that names it a new id and a separate part with the
// same data. A file that is missing or cannot be opened leaves its path in the lines.
void EmbedInlineFiles(QStringList& lines, const QStringList& files, TmsAttList& parts)
{
    for (const QString& file : files) {
        if (file.isEmpty() || !QFileInfo(file).isFile())
            continue;
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const QByteArray data = in.readAll();
        for (QString& line : lines) {
            for (int at = line.indexOf(file, 0, Qt::CaseInsensitive); at >= 0;
                 at = line.indexOf(file, at, Qt::CaseInsensitive)) {
                const QString id = RandomAlnumString(20).toLower() + QStringLiteral("@tavo");
                line.replace(at, file.size(), QStringLiteral("cid:") + id);
                // Moves past "cid:" (4 characters) and the id, so the search resumes behind the
                // new reference.
                at += 4 + int(id.size());
                auto* part = new TmsAttItem;
                part->Data = data;
                part->SetFileName(QFileInfo(file).fileName());
                part->Encoding = aeBase64;
                part->ContentID = id;
                parts.Add(part);
            }
        }
    }
}

// Tests by a round trip: a line that does not come back the same after encoding and decoding holds
// something the charset lacks. An unknown charset fits nothing, not even plain ASCII lines.
bool FitsCharset(const QStringList& lines, const QString& charset)
{
    if (IsUtf8Name(charset))
        return true;
    const int cp = CodePages::CodePageOf(charset);
    if (cp == 0)
        return false;
    for (const QString& line : lines)
        if (!IsAscii(line) && CodePages::DecodeCodePageText(CodePages::WideToCodePage(line, cp), cp) != line)
            return false;
    return true;
}

// UTF-8 needs no entities and an unknown charset offers no code page to test against; both give
// the lines back unchanged.
QStringList HtmlLinesForCharset(const QStringList& lines, const QString& charset)
{
    const int cp = IsUtf8Name(charset) ? 0 : CodePages::CodePageOf(charset);
    if (cp == 0)
        return lines;
    QStringList out;
    for (const QString& line : lines)
        out << EncodeWideAsEntities(line, cp);
    return out;
}

QStringList HtmlDeclaringCharset(const QStringList& lines, const QString& charset)
{
    // Takes the value in double quotes, in single quotes or bare; the replacement always writes
    // double quotes, so <meta charset='utf-8'> becomes <meta charset="iso-8859-1"> for that
    // charset.
    static const QRegularExpression plain(QStringLiteral(R"((<meta\s+charset\s*=\s*)("[^"]*"|'[^']*'|[^\s/>]*))"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Here the charset is part of the content attribute, as in content="text/html; charset=utf-8",
    // so only the name is exchanged and no quotes are added.
    static const QRegularExpression equiv(
        QStringLiteral(R"((<meta\s[^>]*content\s*=\s*["']?[^"'>]*charset\s*=\s*)([^"'\s;/>]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out = lines;
    for (QString& line : out) {
        line.replace(plain, QStringLiteral("\\1\"%1\"").arg(charset));
        line.replace(equiv, QStringLiteral("\\1") + charset);
        // The head ends here. Stopping keeps later body text that happens to show a meta tag as
        // the user wrote it.
        if (line.contains(QLatin1String("<body"), Qt::CaseInsensitive))
            break;
    }
    return out;
}

QByteArrayList EncodeLines(const QStringList& lines, const QString& charset)
{
    QByteArrayList out;
    const bool utf8 = IsUtf8Name(charset);
    const int cp = utf8 ? 0 : CodePages::CodePageOf(charset);
    for (const QString& line : lines)
        out << (utf8 ? line.toUtf8() : CodePages::WideToCodePage(line, cp));
    return out;
}

QStringList DecodeLines(const QByteArrayList& lines, const QString& charset)
{
    QStringList out;
    const int cp = IsUtf8Name(charset) ? -1 : CodePages::CodePageOf(charset);
    for (const QByteArray& line : lines)
        out << CodePages::DecodeCodePageText(line, cp);
    return out;
}

// The copy is new on the heap and belongs to the caller.
TmsAttItem* CopyPart(const TmsAttItem& part)
{
    auto* copy = new TmsAttItem;
    copy->Assign(part);
    return copy;
}

// Tries up to 100 names, because another program can take a name between choosing it and opening
// the file. Any other failure to open gives up at once.
QString WriteNewFile(const QString& folder, const QString& name, const QByteArray& data)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = QDir(folder).filePath(MakeUniqueFileName(name, folder, false));
        QFile file(path);
        // NewOnly makes the open fail on an existing file instead of emptying it; the exists()
        // check then tells a taken name from a real error.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue; // taken meanwhile
            return {};
        }
        // Set before the data is written, so the contents are never put into a file with wider
        // permissions.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // A short write removes the file, so the caller does not get the path of a partial one.
        if (file.write(data) != data.size()) {
            file.remove();
            return {};
        }
        return path;
    }
    return {};
}

QByteArray MessageBytes(TmsMessage& message)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    message.SaveToStream(buffer);
    return buffer.data();
}
