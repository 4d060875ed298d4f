/*
 * Breaks script source bytes down to lines, tokens and plain values. A file's bytes are first
 * brought to UTF-8 and then cut into lines; one scanner finds the token places of a line, and both
 * the full token list and the look at the first token are built on it, so the two agree. A quoted
 * token leaves the scanner with its opening quote still on, which tells it from a bare word until
 * its value is decoded. No state is kept between calls.
 */
#include "automation/CScriptText.h"

#include "automation/CScriptErrors.h"
#include "automation/CScriptTokenTexts.h"
#include "foundation/CCodePages.h"

#include <QVarLengthArray>
#include <cstring>
#include <utility>

namespace ScriptText {

bool IsBlank(char c)
{
    // Through unsigned char: where char is signed, the bytes of a UTF-8 letter would be negative
    // and so count as blanks.
    const auto b = static_cast<unsigned char>(c);
    return b <= 0x20 || b == 0x7F;
}

bool IsOperator(char c)
{
    return c == '!' || c == '<' || c == '=' || c == '>' || c == '^';
}

bool IsVariableToken(const QByteArray& token)
{
    return !token.isEmpty() && (token[0] == '$' || token[0] == '#' || token[0] == '&');
}

QByteArray TrimBlanks(const QByteArray& text)
{
    const QByteArrayView trimmed = TrimmedView(text);
    return text.mid(trimmed.data() - text.constData(), trimmed.size());
}

QByteArrayView TrimmedView(QByteArrayView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

bool SameText(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && qstrnicmp(a.constData(), b.constData(), a.size()) == 0;
}

QByteArrayList SplitLines(const QByteArray& text)
{
    QByteArrayList lines;
    lines.reserve(text.count('\n') + 1);
    ForEachLine(text, [&](qsizetype start, qsizetype size) { lines.append(text.mid(start, size)); });
    return lines;
}

QByteArray DecodeScriptText(const QByteArray& data)
{
    // ASCII reads the same in every decoding: no round trip through UTF-16.
    // The high bits of eight bytes at a time, no early exit: a long script
    // is read in one pass at memory speed.
    const char* const bytes = data.constData();
    const qsizetype n = data.size();
    quint64 bits = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, sizeof word);
        bits |= word;
    }
    for (; i < n; ++i)
        bits |= uchar(bytes[i]);
    // A byte above 0x7F anywhere leaves its top bit in bits: a single é (C3 A9) sends the text to
    // the decoder.
    if ((bits & 0x8080808080808080ULL) == 0)
        return data;
    return CodePages::DecodeUtf8OrSystem(data).toUtf8();
}

QByteArrayList DecodeScriptFile(const QByteArray& data)
{
    return SplitLines(DecodeScriptText(data));
}

} // namespace ScriptText

using namespace ScriptText;

namespace {

// Calls take(start, size) for each token place of line, empty ones too,
// until it returns false.
template <typename Take>
void ScanTokens(QByteArrayView line, Take take)
{
    const qsizetype n = line.size();
    qsizetype p = 0;
    while (p < n) {
        while (p < n && IsBlank(line[p]))
            ++p;
        // A brace comment is dropped, up to the line's end when it is not closed. Blanks right
        // after it give a place of size 0, which the callers have to pass over; the next round
        // then skips those blanks.
        if (p < n && line[p] == '{') {
            const qsizetype close = line.indexOf('}', p);
            p = close < 0 ? n : close + 1;
        }
        qsizetype start = p;
        if (p < n && line[p] == '"') {
            // The place holds the opening quote but not the closing one, so an empty literal still
            // has one byte and is not lost as an empty place. Without a closing quote the literal
            // runs to the line's end.
            while (++p < n && !(line[p] == '"' && line[p - 1] != '\\'))
                ;
            const qsizetype size = p - start;
            if (p < n)
                ++p;
            if (!take(start, size))
                return;
            continue;
        }
        // An operator is a token of one character, blanks around it or not: #a<=5 gives #a, <, =
        // and 5.
        if (p < n && IsOperator(line[p])) {
            ++p;
        } else {
            while (p < n && !IsBlank(line[p]) && !IsOperator(line[p]))
                ++p;
        }
        if (!take(start, p - start))
            return;
    }
}

} // namespace

void GetTokens(QByteArrayView line, QByteArrayList& tokens, TScriptTokenTexts* shared)
{
    // The tokens' places first, so the list is sized once: a long script
    // holds a list per line, and every spare byte there costs memory.
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 8> places;
    ScanTokens(line, [&](qsizetype start, qsizetype size) {
        if (size > 0)
            places.append({start, size});
        return true;
    });
    tokens.reserve(tokens.size() + places.size());
    for (const auto& [start, size] : places)
        tokens.append(shared ? shared->Take(line.data() + start, size) : line.sliced(start, size).toByteArray());
}

QByteArrayView FirstToken(QByteArrayView line)
{
    QByteArrayView first;
    // Goes on past empty places, so {note} If gives If.
    ScanTokens(line, [&](qsizetype start, qsizetype size) {
        first = line.sliced(start, size);
        return size == 0;
    });
    return first;
}

void ProcessString(QByteArray& text)
{
    if (text.startsWith('"'))
        text.remove(0, 1);
    if (!text.contains('\\'))
        return;
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // Pairs are consumed whole: two backslashes and an n give a backslash and an n, not a line
        // break. A backslash before another character, or at the end, stays.
        if (c == '\\' && (next == '\\' || next == '"')) {
            out.append(next);
            ++i;
        } else if (c == '\\' && (next == 'n' || next == 'N')) {
            out.append("\r\n");
            ++i;
        } else {
            out.append(c);
        }
    }
    text = out;
}

QByteArray TokensToStr(const QByteArrayList& tokens)
{
    QByteArray text;
    for (const QByteArray& token : tokens) {
        text += token;
        text += ' ';
    }
    return text;
}

namespace {

QByteArray CondenseLine(const QByteArray& line)
{
    QByteArray out;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"' && (i == 0 || line[i - 1] != '\\'))
            quoted = !quoted;
        // Of a run of blanks outside quotes only the last is kept, since each earlier one has a
        // blank after it; at the line's start and end none is.
        const bool dropped = !quoted && IsBlank(c)
                             && (out.isEmpty() || i + 1 == line.size() || IsBlank(line[i + 1]));
        if (!dropped)
            out.append(c);
    }
    return out;
}

} // namespace

void CondenseSpaces(QByteArrayList& lines)
{
    for (QByteArray& line : lines)
        line = CondenseLine(line);
}

void RemoveBlankLines(QByteArrayList& lines)
{
    // From the end down, so a removal does not shift the lines still to be looked at.
    for (qsizetype i = lines.size() - 2; i >= 0; --i)
        if (lines[i].isEmpty())
            lines.removeAt(i);
}

bool StringToBool(const QByteArray& text)
{
    return !(SameText(text, "0") || SameText(text, "false") || SameText(text, "off") || SameText(text, "no"));
}

QByteArray BoolToStr(bool value)
{
    // Shared constants: no allocation per comparison.
    return value ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

bool ReadScriptInteger(const QByteArray& text, int* value)
{
    const QByteArray t = TrimBlanks(text);
    qsizetype i = 0;
    const bool negative = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    if (i == t.size())
        return false;
    qint64 number = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        number = number * 10 + (t[i] - '0');
        // Tested after each digit, so a long row of digits cannot overflow 64 bits. One more than
        // the largest int passes here for the negative case: -2147483648 is read, 2147483648 is
        // turned down below. The caller's value is written on success alone.
        if (number > qint64(2147483648LL))
            return false;
    }
    number = negative ? -number : number;
    if (number > 2147483647LL)
        return false;
    *value = int(number);
    return true;
}

int ScriptIntegerOf(const QByteArray& text)
{
    int value = 0;
    if (!ReadScriptInteger(text, &value))
        throw ESyntaxError(QLatin1Char('\'') + QString::fromUtf8(text) + QStringLiteral("' is not a valid integer value"));
    return value;
}
