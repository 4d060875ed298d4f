#include "mail/model/CPreviewText.h"

#include "foundation/CCodePages.h"
#include "foundation/CHtmlText.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace {

constexpr qsizetype kLongest = 512;
constexpr char kCalendar[] = "begin:vcalendar";
constexpr qsizetype kCalendarSize = sizeof(kCalendar) - 1;
constexpr qsizetype kCalendarColon = 5;

template <typename Char> unsigned Code(Char c)
{
    return unsigned(std::make_unsigned_t<Char>(c));
}

template <typename Char> bool IsCalendarAt(const Char* at)
{
    qsizetype k = 0;
    while (k < kCalendarSize && (Code(at[k]) | 0x20) == unsigned(kCalendar[k]))
        ++k;
    return k == kCalendarSize;
}

// Whether ASCII text holds "BEGIN:VCALENDAR" in any case; each colon is
// looked at.
bool HoldsCalendar(const char16_t* text, qsizetype n)
{
    for (qsizetype i = kCalendarColon; i + kCalendarSize - kCalendarColon <= n; ++i)
        if (text[i] == u':' && IsCalendarAt(text + i - kCalendarColon))
            return true;
    return false;
}

bool HoldsCalendar(const char* text, qsizetype n)
{
    if (n < kCalendarSize)
        return false;
    const char* const last = text + n - (kCalendarSize - kCalendarColon);
    for (const char* p = text + kCalendarColon; p <= last; ++p) {
        p = static_cast<const char*>(std::memchr(p, ':', size_t(last - p + 1)));
        if (!p)
            return false;
        if (IsCalendarAt(p - kCalendarColon))
            return true;
    }
    return false;
}

// The same of any text: upper-cased as before where it is not ASCII.
bool HoldsCalendar(const QString& text)
{
    const char16_t* u = reinterpret_cast<const char16_t*>(text.constData());
    if (std::any_of(u, u + text.size(), [](char16_t c) { return c >= 0x80; }))
        return text.toUpper().contains(QLatin1String("BEGIN:VCALENDAR"));
    return HoldsCalendar(u, text.size());
}

// Plain ASCII text without markup or entities, which the markup conversion
// would change in nothing but its line breaks.
bool IsPlain(const char16_t* text, qsizetype n)
{
    return std::none_of(text, text + n, [](char16_t c) { return c >= 0x80 || c == u'<' || c == u'&'; });
}

// The same of bytes, eight at a time: a byte with its top bit set, or (with
// markup) one that equals "<" or "&", a zero byte once xor-ed with copies of them.
bool IsAscii(const char* text, qsizetype n, bool orMarkup)
{
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kTops = 0x8080808080808080ull;
    const auto hasZero = [&](quint64 w) { return (w - kOnes) & ~w & kTops; };
    const quint64 markup = orMarkup ? kTops : 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, text + i, 8);
        if ((w & kTops) | (markup & (hasZero(w ^ (kOnes * '<')) | hasZero(w ^ (kOnes * '&')))))
            return false;
    }
    for (; i < n; ++i)
        if (uchar(text[i]) >= 0x80 || (orMarkup && (text[i] == '<' || text[i] == '&')))
            return false;
    return true;
}

bool IsPlain(const char* text, qsizetype n)
{
    return IsAscii(text, n, true);
}

// A character the preview drops wherever it stands.
template <typename Char> bool Dropped(Char c)
{
    return c == Char('\n') || c == Char(0);
}

// Whether "A0" follows the "=" at i once the dropped characters are gone;
// i is left on the "0".
template <typename Char> bool FollowedByA0(const Char* in, qsizetype n, qsizetype& i)
{
    qsizetype j = i + 1;
    for (const char wanted : {'A', '0'}) {
        while (j < n && Dropped(in[j]))
            ++j;
        if (j >= n || in[j] != Char(wanted))
            return false;
        if (wanted == '0')
            break;
        ++j;
    }
    i = j;
    return true;
}

// Sixteen bytes that the conversions leave as they are (no character they
// drop or change, no second space of a run) are copied whole; i and o move
// past them. Answers where the next such block may start: past the first
// byte of this one that needs a look, which the caller takes.
qsizetype CopyPlainBlocks(const char* in, qsizetype n, qsizetype& i, char* out, qsizetype& o, bool& afterSpace)
{
#if defined(__SSE2__)
    for (; n - i >= 16 && kLongest - o >= 16; i += 16, o += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const auto is = [&](char c) { return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))); };
        const unsigned spaces = is(' ');
        const unsigned looked = unsigned(_mm_movemask_epi8(bytes)) | is('=') | is('\n') | is('\0') | is('\r')
                                | is('\t') | (spaces & ((spaces << 1) | unsigned(afterSpace)));
        if (looked != 0)
            return i + std::countr_zero(looked) + 1;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), bytes);
        afterSpace = (spaces >> 15) != 0;
    }
#else
    Q_UNUSED(in);
    Q_UNUSED(out);
    Q_UNUSED(o);
    Q_UNUSED(afterSpace);
#endif
    return n;
}

// The conversions after the markup, in one pass: line breaks and NULs gone,
// CRs, tabs, no-break spaces and "=A0" spaces, every other "=" gone, runs of
// spaces one space; at 512 characters the text is cut to 508 and "...".
// Answers the count written to out, which holds kLongest.
template <typename Char> qsizetype Collapse(const Char* in, qsizetype n, Char* out)
{
    qsizetype o = 0;
    bool afterSpace = false;
    // Without branches on the spaces: a character is always stored and
    // counted only when it stays.
    qsizetype nextBlock = 0;
    for (qsizetype i = 0; i < n && o < kLongest; ++i) {
        if constexpr (std::is_same_v<Char, char>) {
            if (i >= nextBlock) {
                nextBlock = CopyPlainBlocks(in, n, i, out, o, afterSpace);
                if (i >= n || o >= kLongest)
                    break;
            }
        }
        Char c = in[i];
        if (c == Char('=')) {
            if (!FollowedByA0(in, n, i))
                continue;
            c = Char(' ');
        }
        const bool dropped = Dropped(c);
        if (c == Char('\r') || c == Char('\t') || Code(c) == 0xa0)
            c = Char(' ');
        const bool space = c == Char(' ');
        out[o] = c;
        o += qsizetype((!dropped) & (!space | !afterSpace));
        afterSpace = dropped ? afterSpace : space;
    }
    if (o < kLongest)
        return o;
    o = kLongest - 4;
    for (int k = 0; k < 3; ++k)
        out[o++] = Char('.');
    return o;
}

// The preview of plain ASCII text in out (which holds kLongest), none for
// a calendar; false when the text needs the markup conversion.
template <typename Char> bool PlainPreview(const Char* text, qsizetype n, char* out, QByteArrayView& preview)
{
    if (!IsPlain(text, n))
        return false;
    if (HoldsCalendar(text, n)) {
        preview = QByteArrayView();
        return true;
    }
    if constexpr (std::is_same_v<Char, char>) {
        preview = QByteArrayView(out, Collapse(text, n, out)).trimmed();
    } else {
        char16_t wide[kLongest];
        const qsizetype kept = Collapse(text, n, wide);
        std::copy(wide, wide + kept, out);
        preview = QByteArrayView(out, kept).trimmed();
    }
    return true;
}

// The general road: the markup conversion of the text as UTF-8 first.
QString MarkupPreview(const QByteArray& utf8)
{
    const QString p = QString::fromUtf8(HtmlToPreviewText(utf8));
    char16_t out[kLongest];
    const qsizetype kept = Collapse(reinterpret_cast<const char16_t*>(p.constData()), p.size(), out);
    return QString::fromUtf16(out, kept).trimmed();
}

QString GeneralPreview(const QString& text)
{
    return HoldsCalendar(text) ? QString() : MarkupPreview(text.toUtf8());
}

} // namespace

QString PreviewOfText(const QString& text)
{
    char out[kLongest];
    QByteArrayView plain;
    if (PlainPreview(reinterpret_cast<const char16_t*>(text.constData()), text.size(), out, plain))
        return QString::fromLatin1(plain);
    return GeneralPreview(text);
}

TIndexText PreviewOfBytes(QByteArrayView text)
{
    // Plain ASCII text goes into its index value without a QString between.
    char out[kLongest];
    QByteArrayView plain;
    if (PlainPreview(text.data(), text.size(), out, plain))
        return TIndexText::FromAscii(plain);
    // ASCII bytes are their own UTF-8: nothing to decode.
    if (IsAscii(text.data(), text.size(), false))
        return HoldsCalendar(text.data(), text.size()) ? QString() : MarkupPreview(text.toByteArray());
    return GeneralPreview(CodePages::DecodeUtf8OrSystem(text.toByteArray()));
}
