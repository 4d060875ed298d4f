#include "mail/model/CmsHeaderWords.h"

#include "foundation/CCodePages.h"
#include "mail/model/CmsCharsets.h"
#include "mail/model/CmsCodings.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kMaxWord = 75;
constexpr int kMaxLine = 78;
constexpr int kIso2022Jp = 50220;

struct TSegment {
    QByteArray Bytes;
    QString Charset; // empty for text outside encoded words
    bool IsWord = false;
};

// Index of the "?" that closes the word whose charset starts at from; -1 when
// none. The search starts after "charset?letter?", so an encoded text that
// begins with "=" or is a lone "b" or "q" does not end the word early.
qsizetype FindWordEnd(const QByteArray& text, qsizetype from)
{
    qsizetype mark = text.indexOf('?', from);
    if (mark < 0 || mark + 2 >= text.size() || text[mark + 2] != '?')
        return text.indexOf("?=", from);
    return text.indexOf("?=", mark + 3);
}

QByteArray DecodeWordText(char letter, QByteArray encoded)
{
    encoded.replace('_', ' ');
    QByteArray out;
    if (letter == 'B' || letter == 'b')
        DecodeBase64String(encoded, out);
    else if (letter == 'Q' || letter == 'q')
        out = DecodeQuotedPrintableString(encoded);
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void AddPlain(std::vector<TSegment>& segments, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    if (!segments.empty() && !segments.back().IsWord)
        segments.back().Bytes += bytes;
    else
        segments.push_back({bytes, {}, false});
}

// Adjacent words of one charset are converted together, so a character split
// between two words survives.
void AddWord(std::vector<TSegment>& segments, const QByteArray& bytes, const QString& charset)
{
    if (!segments.empty() && segments.back().IsWord
        && segments.back().Charset.compare(charset, Qt::CaseInsensitive) == 0)
        segments.back().Bytes += bytes;
    else
        segments.push_back({bytes, charset, true});
}

bool IsAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 128)
            return false;
    return true;
}

// The Q form of a word's bytes; only letters, digits and "!*+-/" stay as they
// are, so a word is safe inside a display name too.
QByteArray QEncode(const QByteArray& bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        uchar c = static_cast<uchar>(ch);
        if (c == ' ')
            out.append('_');
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '*'
                 || c == '+' || c == '-' || c == '/')
            out.append(static_cast<char>(c));
        else {
            out.append('=');
            out.append(kHex[c >> 4]);
            out.append(kHex[c & 15]);
        }
    }
    return out;
}

// Cuts text into encoded words no longer than the line allows; wordOf makes
// the whole word of a piece of text. Pieces end between code points only.
QByteArray LayOutWords(const QString& text, int firstLineUsed, const std::function<QByteArray(const QString&)>& wordOf)
{
    const int minimum = static_cast<int>(wordOf(QString()).size()) + 12;
    int limit = std::max(minimum, std::min(kMaxWord, kMaxLine - firstLineUsed));
    QByteArrayList words;
    QString piece;
    QByteArray pieceWord;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype step = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QString candidate = piece + text.mid(i, step);
        QByteArray word = wordOf(candidate);
        if (word.size() > limit && !piece.isEmpty()) {
            words.append(pieceWord);
            limit = kMaxWord;
            piece = text.mid(i, step);
            pieceWord = wordOf(piece);
        } else {
            piece = candidate;
            pieceWord = word;
        }
        i += step;
    }
    if (!piece.isEmpty())
        words.append(pieceWord);
    return words.join("\r\n ");
}

// Whether text holds "=?", where an encoded word starts: most header values
// hold no "=" at all, and Qt's search for two bytes costs more than a look
// at each "=".
bool HoldsWordStart(const QByteArray& text)
{
    const char* at = text.constData();
    const char* const end = at + text.size();
    while ((at = static_cast<const char*>(std::memchr(at, '=', size_t(end - at))))) {
        if (++at != end && *at == '?')
            return true;
    }
    return false;
}

} // namespace

QString DecodeHeaderWords(const QByteArray& text)
{
    if (!HoldsWordStart(text))
        return CodePages::DecodeUtf8OrSystem(text);

    std::vector<TSegment> segments;
    qsizetype pos = 0;
    bool decodedAny = false;
    for (;;) {
        qsizetype start = text.indexOf("=?", pos);
        if (start < 0)
            break;
        qsizetype end = FindWordEnd(text, start + 2);
        if (end < 0)
            break;
        QByteArray word = text.mid(start + 2, end - start - 2);
        qsizetype mark = word.indexOf('?');
        if (mark <= 0 || word.size() < mark + 3 || word[mark + 2] != '?') {
            // Not charset?letter?text: the "=?" is ordinary text.
            AddPlain(segments, text.mid(pos, start + 2 - pos));
            pos = start + 2;
            continue;
        }
        AddPlain(segments, text.mid(pos, start - pos));
        QString charset = QString::fromLatin1(word.left(mark));
        AddWord(segments, DecodeWordText(word[mark + 1], word.mid(mark + 3)), charset);
        decodedAny = true;

        pos = end + 2;
        // One blank before plain text stays; blanks before the next word go.
        if (pos < text.size() && text[pos] == ' ' && text.mid(pos + 1, 2) != "=?")
            AddPlain(segments, " ");
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
    }
    QByteArray tail = text.mid(pos);
    if (decodedAny) {
        while (!tail.isEmpty() && IsBlank(tail.back()))
            tail.chop(1);
    }
    AddPlain(segments, tail);

    QString result;
    for (const TSegment& segment : segments)
        result += segment.IsWord ? DecodeCharsetText(segment.Bytes, segment.Charset)
                                 : CodePages::DecodeUtf8OrSystem(segment.Bytes);
    return result;
}

QString DecodeHeaderWords(const QString& text)
{
    if (!text.contains(QLatin1String("=?")))
        return text;
    return DecodeHeaderWords(text.toUtf8());
}

QByteArray EncodeHeaderWord(const QString& charset, const QString& text, int firstLineUsed)
{
    if (IsAscii(text))
        return text.toLatin1();
    QString target = charset.trimmed();
    QByteArray probe;
    if (target.isEmpty() || !EncodeCharsetText(text, target, probe))
        target = QStringLiteral("UTF-8");
    else
        target = CharsetLabelForBytes(target, probe);
    const QByteArray prefix = "=?" + target.toUpper().toLatin1() + "?Q?";
    return LayOutWords(text, firstLineUsed, [&](const QString& piece) -> QByteArray {
        QByteArray bytes;
        EncodeCharsetText(piece, target, bytes);
        return prefix + QEncode(bytes) + "?=";
    });
}

QByteArray EncodeIso2022JpHeader(const QString& text, int firstLineUsed)
{
    QString wide = text;
    if (IsAscii(text) && text.contains(QChar(27)))
        wide = CodePages::CodePageToWide(text.toLatin1(), kIso2022Jp);
    if (IsAscii(wide) && !wide.contains(QChar(27)))
        return text.toLatin1();
    // Text that JIS cannot hold (accented Latin letters) goes as UTF-8 words.
    QByteArray probe;
    if (!EncodeCharsetText(wide, QStringLiteral("iso-2022-jp"), probe))
        return EncodeHeaderWord(QStringLiteral("utf-8"), wide, firstLineUsed);
    return LayOutWords(wide, firstLineUsed, [](const QString& piece) -> QByteArray {
        QByteArray base64;
        EncodeBase64String(CodePages::WideToCodePage(piece, kIso2022Jp), base64);
        return "=?ISO-2022-JP?B?" + base64 + "?=";
    });
}
