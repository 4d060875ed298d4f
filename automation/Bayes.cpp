// Token lists and the two tokenizers.
#include "automation/Bayes.h"

#include "foundation/CAsciiWords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// For each byte: the character it stands for in a token (lowered, then cut to
// 7 bits), or 0 when it ends a run. Lowering comes first, so a byte such as
// 0xC1 becomes 'A' and separates.
using TRunTable = std::array<char, 256>;

TRunTable MakeRunTable(bool dotIsWordChar)
{
    TRunTable table{};
    for (int b = 0; b < 256; ++b) {
        const char c = char(LowerAscii(char(b)) & 0x7F);
        const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '$' ||
                          c == '\'' || c == '-' || (dotIsWordChar && c == '.');
        table[b] = word ? c : 0;
    }
    return table;
}

const TRunTable kBodyChars = MakeRunTable(false);
const TRunTable kHeaderChars = MakeRunTable(true);
constexpr int kBodyRun = 21;
constexpr int kHeaderRun = 30;
constexpr int kMinWord = 3;
constexpr int kMaxWord = 40;

bool IsTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!' || c == '$' ||
           c == '\'' || c == '-' || c == '.';
}

// A bit for each byte of word that is not 0, the lowest byte's lowest.
quint64 NonZeroBytes(quint64 word)
{
    constexpr quint64 kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const quint64 high = ((word & kLow7) + kLow7) | word; // a byte's top bit: it is not 0
    // The product gathers the eight top bits into its top byte.
    return (((high >> 7) & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56;
}

// Eight bytes through the table, the first in the lowest byte; written out,
// as a loop would not be unrolled.
quint64 MapEight(const uchar* bytes, const TRunTable& table)
{
    const auto at = [&](int i) { return quint64(uchar(table[bytes[i]])) << (8 * i); };
    return at(0) | at(1) | at(2) | at(3) | at(4) | at(5) | at(6) | at(7);
}

// Up to 64 bytes through the table at once, with no branch on what they
// hold: their run characters, and a bit for each byte that is one.
struct TMappedBlock {
    static constexpr int kSize = 64;

    TMappedBlock(const uchar* bytes, int size, const TRunTable& table)
    {
        int word = 0;
#if defined(__SSE2__)
        const bool dot = table[uchar('.')] != 0;
        for (; word + 16 <= size; word += 16)
            KeepSixteen(word, bytes + word, dot);
#endif
        for (; word + 8 <= size; word += 8)
            Keep(word, MapEight(bytes + word, table));
        if (word < size) {
            quint64 chars = 0;
            for (int i = 0; word + i < size; ++i)
                chars |= quint64(uchar(table[bytes[word + i]])) << (8 * i);
            Keep(word, chars);
        }
    }
    void Keep(int word, quint64 chars)
    {
        std::memcpy(Chars + word, &chars, sizeof chars);
        Held |= NonZeroBytes(chars) << word;
    }
#if defined(__SSE2__)
    // The table's rule for sixteen bytes at once: lowered, cut to 7 bits,
    // kept when a letter, a digit, ! $ ' - or, with dot, a dot.
    void KeepSixteen(int word, const uchar* bytes, bool dot)
    {
        // Signed bytes: those from 0x80 on are below every bound.
        const auto within = [](__m128i x, char low, char high) {
            return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(char(low - 1))),
                                 _mm_cmplt_epi8(x, _mm_set1_epi8(char(high + 1))));
        };
        const auto is = [](__m128i x, char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        const __m128i upper = _mm_and_si128(within(in, 'A', 'Z'), _mm_set1_epi8(0x20));
        const __m128i c = _mm_and_si128(_mm_add_epi8(in, upper), _mm_set1_epi8(0x7F));
        const __m128i letters = _mm_or_si128(within(c, 'a', 'z'), within(c, '0', '9'));
        const __m128i marks = _mm_or_si128(_mm_or_si128(is(c, '!'), is(c, '$')), _mm_or_si128(is(c, '\''), is(c, '-')));
        const __m128i dots = _mm_and_si128(is(c, '.'), _mm_set1_epi8(dot ? char(0xFF) : 0));
        const __m128i kept = _mm_or_si128(_mm_or_si128(letters, marks), dots);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Chars + word), _mm_and_si128(c, kept));
        Held |= quint64(unsigned(_mm_movemask_epi8(kept))) << word;
    }
#endif

    char Chars[kSize];
    quint64 Held = 0;
};

// Splits text into runs of word characters, each cut to its first limit
// characters, and hands every run to emit. A run never spans two calls: the
// end of the text ends it.
//
// Where a run starts and ends is as good as random, and a branch per byte on
// it is guessed wrong about twice a run; so the runs are read off the bits
// of mapped blocks. A run that reaches a block's end is kept until the next
// block ends it.
template <typename Emit>
void WalkRuns(QByteArrayView text, const TRunTable& table, int limit, Emit&& emit)
{
    const auto* const bytes = reinterpret_cast<const uchar*>(text.data());
    char open[kHeaderRun];
    int opened = -1; // the open run's length, or -1
    for (qsizetype from = 0; from < text.size(); from += TMappedBlock::kSize) {
        const int size = int(std::min<qsizetype>(TMappedBlock::kSize, text.size() - from));
        const bool last = from + size == text.size();
        const TMappedBlock block(bytes + from, size, table);
        int at = 0;
        if (opened >= 0) {
            at = std::countr_one(block.Held);
            const int kept = std::min(at, limit - opened);
            std::memcpy(open + opened, block.Chars, size_t(kept));
            opened += kept;
            if (!last && at == size)
                continue;
            emit(QByteArrayView(open, opened));
            opened = -1;
        }
        while (at < size) {
            const quint64 ahead = block.Held >> at << at;
            if (ahead == 0)
                break;
            const int start = std::countr_zero(ahead);
            const quint64 gaps = ~block.Held >> start << start;
            const int stop = gaps == 0 ? size : std::countr_zero(gaps); // none: a whole block of runs
            const int kept = std::min(stop - start, limit);
            if (!last && stop == size) {
                std::memcpy(open, block.Chars + start, size_t(kept));
                opened = kept;
                break;
            }
            emit(QByteArrayView(block.Chars + start, kept));
            at = stop;
        }
    }
}

QByteArrayView TrimmedView(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && uchar(text[begin]) <= ' ')
        ++begin;
    while (end > begin && uchar(text[end - 1]) <= ' ')
        --end;
    return text.sliced(begin, end - begin);
}

// The header a line opens: it holds a colon, and no blank before it.
bool OpensHeader(QByteArrayView line, qsizetype& colon)
{
    colon = line.indexOf(':');
    if (colon < 0)
        return false;
    const qsizetype blank = line.indexOf(' ');
    return blank < 0 || colon < blank;
}

// The name of the header a line opens, trimmed and upper-cased, then "-",
// into prefix (its room reused from one header to the next).
void SetHeaderPrefix(QByteArrayView line, qsizetype colon, QByteArray& prefix)
{
    const QByteArrayView name = TrimmedView(line.first(colon));
    prefix.resize(name.size() + 1);
    std::transform(name.begin(), name.end(), prefix.begin(), UpperAscii);
    prefix[name.size()] = '-';
}

QByteArray LoweredLine(const QByteArray& line)
{
    QByteArray lowered(line);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerAscii);
    return lowered;
}

const char* const kIgnoredHeaderNames[] = {
    "X-SMTP", "X-NNTP", "X-Account", "Message-ID", "Status", "X-UIDL", "X-SCANNED-BY", "X-Tavo-Annotation",
    "X-Tavo-Attachment", "X-Tavo-Decode-Error", "X-Tavo-Download-Busy", "X-Tavo-Downloaded", "X-Tavo-Display-CSS",
    "X-Tavo-Display-ControlStrip", "X-Tavo-Encrypt-Auto", "X-Tavo-Import-From", "X-Tavo-Score",
    "X-Tavo-Score-Detail", "X-Tavo-Scored", "X-Tavo-Score-Exceeds", "X-Tavo-ServerSize", "X-Tavo-ServerStatus",
    "X-Tavo-Status", "X-Tavo-UID", "X-Sig-Local", "X-Tavo-PGP-ClearSign", "X-Tavo-PGP-Encrypt", "X-Tavo-PGP-Key",
};

// The names above in lower case, to compare with a lowered name.
const QByteArrayList& IgnoredHeaders()
{
    static const QByteArrayList names = [] {
        QByteArrayList lowered;
        for (const char* name : kIgnoredHeaderNames)
            lowered << LoweredLine(name);
        return lowered;
    }();
    return names;
}

} // namespace

// --- TBayesBase ---

void TBayesBase::FoldInto(QByteArrayView token, char* folded)
{
    const char* from = token.data();
    const size_t size = size_t(token.size());
    if (size < 8) {
        std::transform(from, from + size, folded, LowerAscii);
        return;
    }
    // Whole words, the last one overlapping the one before: a word file's
    // every line is folded as it loads.
    const auto fold = [&](size_t at) {
        quint64 word;
        std::memcpy(&word, from + at, sizeof word);
        word = LowerAsciiWord(word);
        std::memcpy(folded + at, &word, sizeof word);
    };
    for (size_t at = 0; at + 8 < size; at += 8)
        fold(at);
    fold(size - 8);
}

bool TBayesBase::FoldedLess(QByteArrayView a, QByteArrayView b)
{
    // char_traits<char> compares as unsigned bytes.
    return std::string_view(a.data(), size_t(a.size())) < std::string_view(b.data(), size_t(b.size()));
}

float TBayesBase::StoredCount(QByteArrayView token) const
{
    return WithFolded(token, [this](QByteArrayView key) {
        const TBayesTable::TEntry* entry = FTokens.Find(key, TBayesTable::Hash(key));
        return entry ? entry->Count : 0.0f;
    });
}

std::vector<TBayesEntry> TBayesBase::SortedTokens() const
{
    std::vector<TBayesEntry> sorted;
    sorted.reserve(size_t(FTokens.Size()));
    FTokens.ForEach([&](const TBayesTable::TEntry& entry) {
        sorted.push_back({FTokens.Key(entry), FTokens.Spelling(entry), entry.Count});
    });
    std::sort(sorted.begin(), sorted.end(),
              [](const TBayesEntry& a, const TBayesEntry& b) { return FoldedLess(a.Key, b.Key); });
    return sorted;
}

// --- TBayesDoc: tokenizers ---

inline void TBayesDoc::CountKey(QByteArrayView key, QByteArrayView spelling)
{
    FTokens.Add(key, spelling, TBayesTable::Hash(key), 1);
}

void TBayesDoc::AddToken(QByteArrayView token)
{
    WithFolded(token, [&](QByteArrayView key) { CountKey(key, token); });
}

void TBayesDoc::AddWord(QByteArrayView word)
{
    if (word.size() < kMinWord || word.size() > kMaxWord)
        return;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= word.size(); ++i) {
        if (i < word.size() && IsTokenChar(word[i]))
            continue;
        const QByteArrayView piece = TrimmedView(word.sliced(start, i - start));
        if (piece.size() >= kMinWord)
            AddToken(piece);
        start = i + 1;
    }
}

inline void TBayesDoc::AddBodyRun(QByteArrayView run)
{
    // The run table lowers and keeps token characters only, and a run is
    // never too long: it is its own word, piece and folded key.
    static_assert(kBodyRun <= kMaxWord);
    if (run.size() >= kMinWord)
        CountKey(run, run);
}

void TBayesDoc::TokenizeBody(QByteArrayView text)
{
    Clear();
    WalkRuns(text, kBodyChars, kBodyRun, [this](QByteArrayView run) { AddBodyRun(run); });
}

void TBayesDoc::TokenizeMessage(const QByteArrayList& headerLines, const QByteArrayList& bodyLines)
{
    Clear();
    AddHeaderLines(headerLines);
    AddBodyLines(bodyLines);
}

void TBayesDoc::AddBodyLines(const QByteArrayList& lines)
{
    // CR LF after each line only ends a run, so each line is walked on its own.
    const auto add = [this](QByteArrayView run) { AddBodyRun(run); };
    for (const QByteArray& line : lines)
        WalkRuns(line, kBodyChars, kBodyRun, add);
}

void TBayesDoc::AddHeaderLines(const QByteArrayList& lines)
{
    // Every line of every learnt or scored message passes here: the buffers
    // keep their room from one header to the next, and a token is put
    // together on the stack. The line is not lowered first: the run table
    // lowers, the name is upper-cased, and a colon or a blank is the same
    // either way.
    QByteArray& prefix = FHeaderPrefix;
    QByteArray& key = FHeaderKey;
    prefix.resize(0);
    key.resize(0);
    bool ignored = false;
    bool plain = true;
    for (const QByteArray& line : lines) {
        qsizetype colon = -1;
        if (OpensHeader(line, colon)) {
            SetHeaderPrefix(line, colon, prefix);
            ignored = IsIgnoredHeader(prefix);
            plain = std::all_of(prefix.begin(), prefix.end(), IsTokenChar);
            key.resize(prefix.size());
            std::transform(prefix.begin(), prefix.end(), key.begin(), LowerAscii);
        }
        if (ignored)
            continue;
        WalkRuns(line, kHeaderChars, kHeaderRun, [&](QByteArrayView run) {
            // The prefix is trimmed and a run holds no blank, so the word needs
            // no trimming; one longer than a word may be is dropped whole.
            const qsizetype size = prefix.size() + run.size();
            if (size > kMaxWord)
                return;
            char word[kMaxWord];
            std::memcpy(word, prefix.constData(), size_t(prefix.size()));
            std::memcpy(word + prefix.size(), run.data(), size_t(run.size()));
            if (!plain) {
                AddWord(QByteArrayView(word, size));
                return;
            }
            // A name of token characters only (nearly every one): the word is
            // one piece, and a run is lowered already, so its key is the
            // lowered name and the run.
            if (size < kMinWord)
                return;
            char folded[kMaxWord];
            std::memcpy(folded, key.constData(), size_t(key.size()));
            std::memcpy(folded + key.size(), run.data(), size_t(run.size()));
            CountKey(QByteArrayView(folded, size), QByteArrayView(word, size));
        });
    }
}

bool IsIgnoredHeader(QByteArrayView prefix)
{
    // Once per header of every learnt or scored message: worked on the stack.
    TTokenScratch scratch(prefix.size());
    char* name = scratch.Data();
    const qsizetype colon = prefix.indexOf(':');
    qsizetype size = 0;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (i != colon)
            name[size++] = LowerAscii(prefix[i]);
    QByteArrayView trimmed = TrimmedView(QByteArrayView(name, size));
    if (trimmed.endsWith('-'))
        trimmed.chop(1);
    const QByteArrayList& names = IgnoredHeaders();
    return std::any_of(names.begin(), names.end(), [&](const QByteArray& ignored) { return ignored == trimmed; });
}
