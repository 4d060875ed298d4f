/*
 * Resolves MIME charset names to code pages and converts text between encodings, with Unicode as
 * the middle step. Where a loss matters, the result is converted back and compared with the start.
 * TranslateCharset goes another way: it rewrites the body bytes in place through 256-entry tables,
 * each built on first use, and then changes the label of the message to match.
 */
#include "mail/model/CmsCharsets.h"

#include "foundation/CCodePages.h"
#include "mail/model/CmsMessage.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kUtf8 = 65001;
constexpr int kIso2022Jp = 50220;
constexpr int kShiftJis = 932;

struct TAlias {
    const char* Name;
    int CodePage;
};

// MIME names that the stored code-page table does not spell this way.
constexpr TAlias kAliases[] = {
    {"shift_jis", 932}, {"sjis", 932}, {"x-sjis", 932}, {"windows-31j", 932}, {"cp932", 932},
    {"us-ascii", 20127}, {"ascii", 20127}, {"utf8", 65001}, {"latin1", 1252}, {"koi8-u", 21866},
    {"euc-jp", 51932}, {"gbk", 936}, {"gb18030", 936}, {"euc-kr", 51949}, {"ks_c_5601-1987", 949},
    {"iso-8859-9", 28599}, {"iso-8859-15", 28605}, {"iso-8859-13", 28603},
};

using TByteMap = std::array<uchar, 256>;

// The starting point of every table: a byte that no later step changes maps to itself, so ASCII
// passes through untouched.
TByteMap IdentityMap()
{
    TByteMap map;
    for (int i = 0; i < 256; ++i)
        map[i] = static_cast<uchar>(i);
    return map;
}

// The 66 KOI8-R letters (0xC0-0xFF, Ё and ё) at their Windows-1251 codes.
TByteMap MakeKoi8Map()
{
    TByteMap map = IdentityMap();
    auto put = [&](int b) {
        QString letter = CodePages::CodePageToWide(QByteArray(1, static_cast<char>(b)), 20866);
        QByteArray target = CodePages::WideToCodePage(letter, 1251);
        // A letter without a single-byte result would keep its identity entry. As an example,
        // KOI8-R 0xC1 is the small Cyrillic "а", which Windows-1251 has at 0xE0, so map[0xC1]
        // becomes 0xE0.
        if (target.size() == 1)
            map[b] = static_cast<uchar>(target[0]);
    };
    for (int b = 0xC0; b <= 0xFF; ++b)
        put(b);
    put(0xA3);
    put(0xB3);
    return map;
}

TByteMap MakeMap(std::initializer_list<std::pair<int, int>> pairs)
{
    TByteMap map = IdentityMap();
    // Each pair is source byte, then target byte: {0xA1, 0xA5} moves "Ą" from its ISO-8859-2 place
    // to its Windows-1250 one.
    for (auto [from, to] : pairs)
        map[from] = static_cast<uchar>(to);
    return map;
}

// ISO-8859-2 to Windows-1250; B7 (caron) is added so the new label holds for every letter.
const TByteMap& Latin2Map()
{
    static const TByteMap map = MakeMap({{0xA1, 0xA5}, {0xA5, 0xBC}, {0xA6, 0x8C}, {0xA9, 0x8A}, {0xAB, 0x8D},
                                         {0xAC, 0x8F}, {0xAE, 0x8E}, {0xB1, 0xB9}, {0xB5, 0xBE}, {0xB6, 0x9C},
                                         {0xB7, 0xA1}, {0xB9, 0x9A}, {0xBB, 0x9D}, {0xBC, 0x9F}, {0xBE, 0x9E}});
    return map;
}

// ISO-8859-15 to Windows-1252: the euro sign and the seven letters that moved.
const TByteMap& Latin9Map()
{
    static const TByteMap map = MakeMap({{0xA4, 0x80}, {0xA6, 0x8A}, {0xA8, 0x9A}, {0xB4, 0x8E}, {0xB8, 0x9E},
                                         {0xBC, 0x8C}, {0xBD, 0x9C}, {0xBE, 0x9F}});
    return map;
}

const TByteMap& Koi8Map()
{
    static const TByteMap map = MakeKoi8Map();
    return map;
}

} // namespace

int MailCharsetCodePage(const QString& charset)
{
    QString name = charset.trimmed();
    // RFC 2231 may add a language: "utf-8*en".
    qsizetype star = name.indexOf(QLatin1Char('*'));
    if (star >= 0)
        name.truncate(star);
    // The aliases are searched first and so win over the general table; "latin1" gives 1252, under
    // which bytes 0x80-0x9F are mostly printable characters.
    for (const auto& alias : kAliases)
        if (name.compare(QLatin1String(alias.Name), Qt::CaseInsensitive) == 0)
            return alias.CodePage;
    return CodePages::CodePageOf(name);
}

bool IsUtf8Charset(const QString& charset)
{
    int codePage = MailCharsetCodePage(charset);
    return codePage == kUtf8 || codePage == 65535;
}

QString DecodeCharsetText(const QByteArray& bytes, const QString& charset)
{
    if (IsUtf8Charset(charset))
        return CodePages::DecodeCodePageText(bytes, -1);
    return CodePages::CodePageToWide(bytes, MailCharsetCodePage(charset));
}

bool EncodeCharsetText(const QString& text, const QString& charset, QByteArray& out)
{
    if (IsUtf8Charset(charset)) {
        out = text.toUtf8();
        return true;
    }
    int codePage = MailCharsetCodePage(charset);
    // An unknown name or a code page without a converter is refused before anything is written to
    // out.
    if (codePage == 0 || CodePages::IconvName(codePage).isEmpty())
        return false;
    out = CodePages::WideToCodePage(text, codePage);
    // A character the code page lacks does not survive the way back, so this comparison detects
    // it: a Cyrillic letter sent to windows-1252 returns as something else or not at all.
    return CodePages::CodePageToWide(out, codePage) == text;
}

QString CharsetLabelForBytes(const QString& charset, const QByteArray& bytes)
{
    static const QLatin1String kLatin1Names[] = {QLatin1String("iso-8859-1"), QLatin1String("iso_8859-1"),
                                                 QLatin1String("iso8859-1"), QLatin1String("latin1")};
    const QString name = charset.trimmed();
    const bool latin1 = std::any_of(std::begin(kLatin1Names), std::end(kLatin1Names), [&](QLatin1String known) {
        return name.compare(known, Qt::CaseInsensitive) == 0;
    });
    // One such byte is enough. Both charsets agree outside this range, so the new label leaves all
    // other characters as they were: text with 0x96 becomes windows-1252, while text whose only
    // high byte is 0xE9 keeps its name.
    const bool windowsRange =
        std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80 && uchar(c) <= 0x9F; });
    return latin1 && windowsRange ? QStringLiteral("windows-1252") : charset;
}

QByteArray Iso2022JpToShiftJis(const QByteArray& text)
{
    return CodePages::WideToCodePage(CodePages::CodePageToWide(text, kIso2022Jp), kShiftJis);
}

QByteArray ShiftJisToIso2022Jp(const QByteArray& text)
{
    // Windows' Shift_JIS table reads a few JIS symbols as other code points
    // (the wave dash as a fullwidth tilde); JIS itself knows only the originals.
    static const std::pair<char16_t, char16_t> kWindowsToJis[] = {
        {u'\uFF5E', u'\u301C'}, {u'\u2225', u'\u2016'}, {u'\uFF0D', u'\u2212'},
        {u'\uFFE0', u'\u00A2'}, {u'\uFFE1', u'\u00A3'}, {u'\uFFE2', u'\u00AC'},
    };
    QString wide = CodePages::CodePageToWide(text, kShiftJis);
    for (auto [windows, jis] : kWindowsToJis)
        wide.replace(QChar(windows), QChar(jis));
    return CodePages::WideToCodePage(wide, kIso2022Jp);
}

bool Iso2022JpToShiftJisLossless(const QByteArray& text, QByteArray& sjis)
{
    const QString wide = CodePages::CodePageToWide(text, kIso2022Jp);
    sjis = CodePages::WideToCodePage(wide, kShiftJis);
    // The comparison is made on Unicode text, not on bytes, because ISO-2022-JP can write the same
    // text with differently placed escape sequences. sjis is filled in either case.
    return CodePages::CodePageToWide(ShiftJisToIso2022Jp(sjis), kIso2022Jp) == wide;
}

void TranslateCharset(TmsCustomMessage& message)
{
    QString name = message.RealCharSet().trimmed().toLower();
    const TByteMap* map = nullptr;
    QString target;
    if (name.startsWith(QLatin1String("koi"))) {
        map = &Koi8Map();
        target = QStringLiteral("windows-1251");
    } else if (name.startsWith(QLatin1String("iso-8859-2"))) {
        map = &Latin2Map();
        target = QStringLiteral("windows-1250");
    } else if (name.startsWith(QLatin1String("iso-8859-15"))) {
        map = &Latin9Map();
        target = QStringLiteral("windows-1252");
    } else {
        // Any other charset leaves both body and label untouched.
        return;
    }
    for (QByteArray& line : message.Body) {
        // The non-const data() detaches a line that shares its buffer with another array, so only
        // this message changes.
        char* p = line.data();
        // Each byte is looked up once: with the ISO-8859-2 table 0xA1 becomes 0xA5, and that
        // result is not mapped on to 0xBC, as replacing one pair after another would do.
        for (qsizetype i = 0; i < line.size(); ++i)
            p[i] = static_cast<char>((*map)[static_cast<uchar>(p[i])]);
    }
    // Bytes and label must change together. Once RealCharSet reports the Windows name, a further
    // call returns early instead of mapping the body a second time.
    message.SetRealCharSet(target);
}
