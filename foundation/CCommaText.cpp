#include "foundation/CCommaText.h"

#include <QVarLengthArray>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// Reads a quoted item starting at the quote at pos; a missing closing quote
// takes the rest of the text.
QString ReadQuoted(const QString& text, qsizetype& pos)
{
    QString item;
    ++pos;
    while (pos < text.size()) {
        QChar c = text.at(pos++);
        if (c != u'"') {
            item += c;
        } else if (pos < text.size() && text.at(pos) == u'"') {
            item += c;
            ++pos;
        } else {
            break;
        }
    }
    return item;
}

// Copies an item that needs no quotes to out and returns the end; null
// (with some of it written) for one that needs them. Eight characters at a
// time where it can: a whole address book's fields come this way.
char16_t* CopyUnquoted(char16_t* out, const char16_t* begin, const char16_t* end)
{
#if defined(__SSE2__)
    // Copies the eight characters at from to to, false when one needs quotes.
    const auto copyBlock = [](char16_t* to, const char16_t* from) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i needs = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(chars, _mm_set1_epi16(u'"')), _mm_cmpeq_epi16(chars, _mm_set1_epi16(u','))),
            _mm_cmpeq_epi16(_mm_subs_epu16(chars, _mm_set1_epi16(32)), _mm_setzero_si128()));
        if (_mm_movemask_epi8(needs) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), chars);
        return true;
    };
    if (end - begin >= 8) {
        for (; end - begin >= 8; begin += 8, out += 8)
            if (!copyBlock(out, begin))
                return nullptr;
        // The rest as the block that ends the item, over characters already copied.
        const qsizetype rest = end - begin;
        if (rest > 0 && !copyBlock(out + rest - 8, end - 8))
            return nullptr;
        return out + rest;
    }
#endif
    for (; begin != end; ++begin) {
        if (*begin <= 32 || *begin == u'"' || *begin == u',')
            return nullptr;
        *out++ = *begin;
    }
    return out;
}

// Copies the characters of a quoted item from c on to out as they stand
// while no eight in a row hold a quote (or, with oneLine, a line break);
// the item's last eight are copied over ones already written when they
// hold none. Moves both on past what was copied: the rest is the callers'.
void CopyQuotedRuns(char16_t*& out, const char16_t*& c, const char16_t* begin, const char16_t* end, bool oneLine)
{
#if defined(__SSE2__)
    // True when the eight characters at from need no change.
    const auto plain = [oneLine](const char16_t* from) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        __m128i special = _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'"'));
        if (oneLine)
            special = _mm_or_si128(special, _mm_or_si128(_mm_cmpeq_epi16(chars, _mm_set1_epi16(u'\n')),
                                                         _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'\r'))));
        return _mm_movemask_epi8(special) == 0;
    };
    const auto copy = [](char16_t* to, const char16_t* from) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    };
    for (; end - c >= 8 && plain(c); c += 8, out += 8)
        copy(out, c);
    // The characters between end - 8 and c were written as they stand, or
    // they would not be plain: the last eight land where they belong.
    if (c != end && end - begin >= 8 && end - c < 8 && plain(end - 8)) {
        copy(out - (c - (end - 8)), end - 8);
        out += end - c;
        c = end;
    }
#else
    (void)out, (void)c, (void)begin, (void)end, (void)oneLine;
#endif
}

// Writes item at out as a list item, quoted with its quotes doubled when it
// needs quotes; out has room for 2 * item.size() + 2. Returns the end. Only
// a quoted item can hold a line break.
char16_t* WriteItem(char16_t* out, QStringView item, bool oneLine)
{
    const char16_t* const begin = item.utf16();
    const char16_t* const end = begin + item.size();
    if (char16_t* const written = CopyUnquoted(out, begin, end))
        return written;
    *out++ = u'"';
    for (const char16_t* c = begin;;) {
        CopyQuotedRuns(out, c, begin, end, oneLine);
        if (c == end)
            break;
        if (*c == u'"')
            *out++ = u'"';
        if (!oneLine || *c != u'\n')
            *out++ = oneLine && *c == u'\r' ? u' ' : *c;
        ++c;
    }
    *out++ = u'"';
    return out;
}

} // namespace

QStringList CommaTextToList(const QString& text)
{
    QStringList list;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n && IsBlank(text.at(pos)))
        ++pos;
    while (pos < n) {
        if (text.at(pos) == u'"') {
            list.append(ReadQuoted(text, pos));
        } else {
            qsizetype start = pos;
            while (pos < n && text.at(pos).unicode() > 32 && text.at(pos) != u',')
                ++pos;
            list.append(text.mid(start, pos - start));
        }
        while (pos < n && IsBlank(text.at(pos)))
            ++pos;
        if (pos < n && text.at(pos) == u',') {
            if (pos + 1 == n)
                list.append(QString());
            do
                ++pos;
            while (pos < n && IsBlank(text.at(pos)));
        }
    }
    return list;
}

void AppendCommaTextItems(QString& text, std::span<const QStringView> items, bool oneLine)
{
    // Written in place after one growth to the most the items can take: a
    // whole address book's lines come this way, seventy items each.
    qsizetype room = qsizetype(items.size());
    for (const QStringView item : items)
        room += 2 * item.size() + 2;
    const qsizetype start = text.size();
    text.resize(start + room);
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* out = begin + start;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            *out++ = u',';
        // Most of a book line's seventy items are empty: nothing to write.
        if (!items[i].isEmpty())
            out = WriteItem(out, items[i], oneLine);
    }
    text.truncate(out - begin);
}

QString ListToCommaText(const QStringList& list)
{
    if (list.size() == 1 && list.first().isEmpty())
        return QStringLiteral("\"\"");
    const QVarLengthArray<QStringView, 16> items(list.cbegin(), list.cend());
    QString text;
    AppendCommaTextItems(text, items);
    return text;
}

QString ListToIniCommaText(const QStringList& list)
{
    const QString text = ListToCommaText(list);
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return u'"' + text + u'"';
    return text;
}
