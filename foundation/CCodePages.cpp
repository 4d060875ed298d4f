#include "foundation/CCodePages.h"

#include "platform/CLargeBlocks.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cerrno>
#include <iconv.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CodePages {
namespace {

struct TNamedValue {
    const char* Name;
    int Value;
};

constexpr TNamedValue kCharSets[] = {
    {"US-ASCII", 1}, {"UTF-8", 65535}, {"ISO-8859-1", 0}, {"ISO-8859-2", 238}, {"ISO-8859-3", 204},
    {"ISO-8859-4", 186}, {"ISO-8859-5", 204}, {"ISO-8859-6", 178}, {"ISO-8859-7", 161},
    {"ISO-8859-8", 177}, {"ISO-8859-9", 162}, {"ISO-8859-10", 186}, {"ISO-8859-11", 222},
    {"ISO-8859-13", 186}, {"ISO-8859-15", 1252}, {"ISO-IR-111", 204}, {"ISO-2022", 204},
    {"KOI-8", 204}, {"KOI8-R", 204}, {"KOI8-RU", 204}, {"KOI8-UNIFIED", 204}, {"CP1251", 204},
    {"GB2312", 134}, {"WINDOWS-1250", 238}, {"WINDOWS-1251", 204}, {"WINDOWS-1252", 1252},
    {"WINDOWS-1253", 161}, {"WINDOWS-1254", 162}, {"WINDOWS-1257", 186}, {"APPLE", 77},
    {"SHIFT-JIS", 128}, {"ISO-2022-JP", 128},
};

constexpr TNamedValue kCodepages[] = {
    {"US-ASCII", 1}, {"UTF-8", 65535}, {"DIN_66003", 20106}, {"NS_4551-1", 20108},
    {"SEN_850200_B", 20107}, {"_autodetect", 50932}, {"_autodetect_kr", 50949}, {"big5", 950},
    {"csISO2022JP", 50221}, {"euc-kr", 51949}, {"gb2312", 936}, {"hz-gb-2312", 52936},
    {"ibm852", 852}, {"ibm866", 866}, {"irv", 20105}, {"iso-2022-jp", 50220}, {"iso-2022-jp", 50222},
    {"iso-2022-kr", 50225}, {"iso-8859-1", 1252}, {"iso-8859-1", 28591}, {"iso-8859-2", 28592},
    {"iso-8859-3", 28593}, {"iso-8859-4", 28594}, {"iso-8859-5", 28595}, {"iso-8859-6", 28596},
    {"iso-8859-7", 28597}, {"iso-8859-8", 28598}, {"iso-8859-13", 1257}, {"koi8-r", 20866},
    {"ks_c_5601", 949}, {"shift-jis", 932}, {"unicode", 1200}, {"unicodeFEFF", 1201},
    {"utf-7", 65000}, {"utf-8", 65001}, {"windows-1250", 1250}, {"windows-1251", 1251},
    {"windows-1252", 1252}, {"windows-1253", 1253}, {"windows-1254", 1254}, {"windows-1255", 1255},
    {"windows-1256", 1256}, {"windows-1257", 1257}, {"windows-1258", 1258}, {"windows-874", 874},
    {"x-euc", 51932}, {"x-user-defined", 50000},
};

constexpr TNamedValue kDisplayCharSets[] = {{"134", 936}, {"136", 936}, {"50220", 932}, {"186", 1257}};

// Windows code page numbers and their glibc iconv names.
constexpr TNamedValue kIconvNames[] = {
    {"CP437", 1}, {"UTF-8", 65535}, {"UTF-8", 65001}, {"UTF-7", 65000}, {"UTF-16LE", 1200},
    {"UTF-16BE", 1201}, {"CP437", 437}, {"CP852", 852}, {"CP866", 866}, {"CP874", 874},
    {"CP932", 932}, {"CP936", 936}, {"CP949", 949}, {"CP950", 950}, {"CP1250", 1250},
    {"CP1251", 1251}, {"CP1252", 1252}, {"CP1253", 1253}, {"CP1254", 1254}, {"CP1255", 1255},
    {"CP1256", 1256}, {"CP1257", 1257}, {"CP1258", 1258}, {"MACINTOSH", 10000},
    {"ISO_646.IRV:1991", 20105}, {"ISO646-DE", 20106}, {"ISO646-SE", 20107}, {"ISO646-NO", 20108},
    {"US-ASCII", 20127}, {"KOI8-R", 20866}, {"KOI8-U", 21866}, {"ISO-8859-1", 28591},
    {"ISO-8859-2", 28592}, {"ISO-8859-3", 28593}, {"ISO-8859-4", 28594}, {"ISO-8859-5", 28595},
    {"ISO-8859-6", 28596}, {"ISO-8859-7", 28597}, {"ISO-8859-8", 28598}, {"ISO-8859-9", 28599},
    {"ISO-8859-13", 28603}, {"ISO-8859-15", 28605}, {"ISO-2022-JP", 50220}, {"ISO-2022-JP", 50221},
    {"ISO-2022-JP", 50222}, {"ISO-2022-KR", 50225}, {"EUC-JP", 50932}, {"EUC-KR", 50949},
    {"EUC-JP", 51932}, {"EUC-KR", 51949}, {"GB2312", 20936}, {"GBK", 52936},
};

std::atomic<int> gSystemCodePage {1252};

template <size_t N>
QStringList ToList(const TNamedValue (&table)[N])
{
    QStringList list;
    for (const auto& row : table)
        list << QString::fromLatin1(row.Name) + QLatin1Char('=') + QString::number(row.Value);
    return list;
}

template <size_t N>
int Lookup(const TNamedValue (&table)[N], const QString& name, int fallback)
{
    for (const auto& row : table)
        if (name.compare(QLatin1String(row.Name), Qt::CaseInsensitive) == 0)
            return row.Value;
    return fallback;
}

// Length of the UTF-8 sequence a lead byte starts, so an unmappable character
// becomes one "?" rather than one per byte.
size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Converts with iconv; undecodable input bytes become U+FFFD, unmappable
// output characters become "?". Returns false when iconv lacks either name.
bool Convert(const QByteArray& input, const char* from, const char* to, QByteArray& output, bool toUnicode)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    output.clear();
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    QByteArray buffer(4096, Qt::Uninitialized);
    auto flush = [&](char* out) { output.append(buffer.constData(), out - buffer.data()); };
    for (;;) {
        char* out = buffer.data();
        size_t outLeft = static_cast<size_t>(buffer.size());
        size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
        flush(out);
        if (done != static_cast<size_t>(-1)) {
            if (inLeft == 0)
                break;
            continue;
        }
        if (errno == E2BIG)
            continue;
        if (errno == EILSEQ || errno == EINVAL) {
            // Skip one unit of bad input and mark the spot.
            output.append(toUnicode ? QByteArray("\xEF\xBF\xBD") : QByteArray("?"));
            size_t unit = toUnicode ? 1 : Utf8SequenceLength(static_cast<unsigned char>(*in));
            unit = std::min(unit, inLeft);
            in += unit;
            inLeft -= unit;
            if (inLeft == 0)
                break;
            continue;
        }
        break;
    }
    // Return a stateful encoding (ISO-2022-JP, UTF-7) to its initial state.
    char* out = buffer.data();
    size_t outLeft = static_cast<size_t>(buffer.size());
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    flush(out);
    iconv_close(cd);
    return true;
}

} // namespace

QStringList DefaultCharSets() { return ToList(kCharSets); }
QStringList DefaultCodepages() { return ToList(kCodepages); }
QStringList DefaultDisplayCharSets() { return ToList(kDisplayCharSets); }

int CharsetIdOf(const QString& name) { return Lookup(kCharSets, name, 0); }

int CodePageOf(const QString& name) { return Lookup(kCodepages, name, 0); }

int CharsetOfCodePage(int codePage)
{
    QString key = QString::number(static_cast<quint16>(codePage));
    return Lookup(kDisplayCharSets, key, codePage);
}

QByteArray IconvName(int codePage)
{
    for (const auto& row : kIconvNames)
        if (row.Value == codePage)
            return QByteArray(row.Name);
    return {};
}

int SystemCodePage() { return gSystemCodePage.load(); }

void SetSystemCodePage(int codePage)
{
    gSystemCodePage.store(IconvName(codePage).isEmpty() ? 1252 : codePage);
}

QString CodePageToWide(const QByteArray& text, int codePage)
{
    if (text.isEmpty())
        return {};
    QByteArray name = IconvName(codePage);
    QByteArray utf8;
    if (name.isEmpty() || !Convert(text, name.constData(), "UTF-8", utf8, true) || utf8.isEmpty()) {
        QByteArray fallback = IconvName(SystemCodePage());
        if (fallback.isEmpty() || !Convert(text, fallback.constData(), "UTF-8", utf8, true))
            return QString::fromLatin1(text);
    }
    return QString::fromUtf8(utf8);
}

QString DecodeCodePageText(const QByteArray& text, int codePage)
{
    if (codePage != -1)
        return CodePageToWide(text, codePage);
    QString result = QString::fromUtf8(text);
    if (result.isEmpty() && !text.isEmpty())
        return CodePageToWide(text, SystemCodePage());
    return result;
}

QByteArray CodePageToUtf8(const QByteArray& text, int codePage)
{
    return CodePageToWide(text, codePage).toUtf8();
}

QByteArray WideToCodePage(const QString& text, int codePage)
{
    if (text.isEmpty())
        return {};
    QByteArray name = IconvName(codePage);
    if (name.isEmpty())
        name = IconvName(SystemCodePage());
    QByteArray output;
    if (!Convert(text.toUtf8(), "UTF-8", name.constData(), output, false))
        return text.toLatin1();
    return output;
}

namespace {

// How many bytes at the end of data begin a UTF-8 sequence that the next
// piece completes; an invalid one is left to the decoder to report.
qsizetype IncompleteTail(const char* data, qsizetype size)
{
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, size); ++back) {
        const auto byte = static_cast<unsigned char>(data[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// An uninitialised text of size characters. A large one lies in whole huge
// pages, filled: a page of its own at each end would leave hundreds of small
// pages, each a fault of its own when first written. Its block reaches from
// before the first huge page to the end of the last; the part before is
// never written, so it takes no memory.
QString LargeText(qsizetype size)
{
    const size_t bytes = size_t(size) * sizeof(QChar);
    if (bytes < size_t(LargeBlockSize))
        return QString(size, Qt::Uninitialized);
    const size_t pages = WholeHugePages(bytes);
    QString block(qsizetype((HugePageSize + pages) / sizeof(QChar)), Qt::Uninitialized);
    const auto start = reinterpret_cast<uintptr_t>(block.data());
    auto* const first = reinterpret_cast<char16_t*>(WholeHugePages(start));
    FillLargeBlock(first, pages);
    QString::DataPointer text(block.data_ptr());
    text.ptr = first;
    text.size = size;
    return QString(std::move(text));
}

// From the start of bytes, the ASCII and the two-byte sequences (U+0080 to
// U+07FF, always valid) into out, which has room for size characters;
// stops at any other sequence. Returns the bytes read; written tells the
// characters. A book of Western names is mostly these, and ASCII goes
// sixteen bytes at a time where the general decoder looks at more cases.
qsizetype DecodeLeadingPairs(const char* bytes, qsizetype size, char16_t* out, qsizetype& written)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    qsizetype i = 0, o = 0;
    while (i < size) {
#if defined(__SSE2__)
        if (size - i >= 16) {
            // Sixteen characters are written even when fewer are ASCII: the
            // ones past them are written again (o + 16 <= i + 16 <= size).
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), _mm_unpacklo_epi8(chunk, _mm_setzero_si128()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o + 8), _mm_unpackhi_epi8(chunk, _mm_setzero_si128()));
            const auto high = unsigned(_mm_movemask_epi8(chunk));
            const qsizetype ascii = high ? std::countr_zero(high) : 16;
            i += ascii;
            o += ascii;
            if (!high)
                continue;
        }
#endif
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            out[o++] = lead;
            ++i;
        } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && (in[i + 1] & 0xC0) == 0x80) {
            out[o++] = char16_t((lead & 0x1F) << 6 | (in[i + 1] & 0x3F));
            i += 2;
        } else {
            break;
        }
    }
    written = o;
    return i;
}

// Decodes the device's bytes as UTF-8 into text; false on invalid UTF-8, or
// with ok false when the device fails.
bool ReadUtf8(QIODevice& device, qint64 sizeHint, QString& text, bool& ok)
{
    // Each piece ends on a whole sequence, so the one decoder sees the text
    // as a whole: a byte-order mark is skipped at the start only. The text
    // is read here up to its first sequence of another kind, and the rest
    // all by the decoder, which is told that its first bytes do not begin
    // the text when some came before.
    QStringDecoder decoder(QStringDecoder::Utf8);
    bool leading = true;
    text = LargeText(decoder.requiredSpace(std::max<qint64>(sizeHint, 0)));
    qsizetype used = 0, carried = 0;
    char piece[64 * 1024];
    for (;;) {
        const qint64 read = device.read(piece + carried, qint64(sizeof piece) - carried);
        if (read < 0) {
            ok = false;
            return false;
        }
        if (read == 0)
            break;
        const qsizetype have = carried + qsizetype(read);
        const qsizetype whole = have - IncompleteTail(piece, have);
        if (text.size() - used < decoder.requiredSpace(whole))
            text.resize(used + decoder.requiredSpace(whole)); // the device grew
        qsizetype done = 0;
        if (leading) {
            qsizetype written = 0;
            done = DecodeLeadingPairs(piece, whole, reinterpret_cast<char16_t*>(text.data()) + used, written);
            used += written;
            leading = done == whole;
            if (!leading && used > 0)
                decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        }
        if (done < whole)
            used = decoder.appendToBuffer(text.data() + used, QByteArrayView(piece + done, whole - done)) - text.constData();
        if (decoder.hasError())
            return false;
        carried = have - whole;
        std::copy(piece + whole, piece + have, piece);
    }
    text.truncate(used);
    return carried == 0; // a sequence cut off at the end is invalid
}

} // namespace

bool ReadUtf8OrSystem(QIODevice& device, qint64 sizeHint, QString& text)
{
    const qint64 start = device.pos();
    bool ok = true;
    if (ReadUtf8(device, sizeHint, text, ok))
        return true;
    text.clear();
    if (!ok || !device.seek(start))
        return false;
    const QByteArray bytes = device.readAll();
    text = CodePageToWide(bytes, SystemCodePage());
    return true;
}

QString DecodeUtf8OrSystem(const QByteArray& text)
{
    // Most header values are ASCII, which reads the same as Latin-1, whose
    // conversion is the cheaper.
    uchar bits = 0;
    for (const char c : text)
        bits |= uchar(c);
    if (bits < 0x80)
        return QString::fromLatin1(text);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // A whole file's text can be megabytes of fresh memory.
    QString result(decoder.requiredSpace(text.size()), Qt::Uninitialized);
    FillLargeBlock(result.data(), size_t(result.size()) * sizeof(QChar));
    result.truncate(decoder.appendToBuffer(result.data(), text) - result.constData());
    if (!decoder.hasError())
        return result;
    return CodePageToWide(text, SystemCodePage());
}

} // namespace CodePages
