#include "foundation/FtwCommon.h"

#include "foundation/CHexValue.h"
#include "foundation/CRandom.h"
#include "foundation/IAddressBooks.h"

#include <QFile>
#include <QRegularExpression>

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsBlankOrControl(char16_t c) { return c <= 32; }

// Trims blanks and control characters, as the stored texts were trimmed.
QString Trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlankOrControl(text[begin].unicode()))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin);
}

// Where a line's fields end: at a NUL, as they always did, and in a text of
// lines (TCsvLines) also at CR or LF.
template <bool Lines> bool EndsFields(char16_t c)
{
    return c < 32 && (c == 0 || (Lines && (c == u'\r' || c == u'\n')));
}

// A blank or control character between fields.
template <bool Lines> bool IsFieldBlank(char16_t c)
{
    return IsBlankOrControl(c) && !EndsFields<Lines>(c);
}

// From p on, past whole blocks of eight characters holding neither stop nor
// one below 32: most of a field in a few steps. The callers' loops read on
// from there.
qsizetype SkipPlain(const char16_t* d, qsizetype n, qsizetype p, char16_t stop)
{
#if defined(__SSE2__)
    const __m128i stops = _mm_set1_epi16(short(stop)), below = _mm_set1_epi16(31);
    for (; n - p >= 8; p += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + p));
        const __m128i found = _mm_or_si128(_mm_cmpeq_epi16(chars, stops),
                                           _mm_cmpeq_epi16(_mm_subs_epu16(chars, below), _mm_setzero_si128()));
        if (const auto mask = unsigned(_mm_movemask_epi8(found)))
            return p + std::countr_zero(mask) / 2;
    }
#endif
    return p;
}

// A quoted field from p, just after its opening quote: up to the closing
// quote, a doubled quote standing for one; without a closing quote up to
// where the fields end. Only a field with a doubled quote is made in held;
// the others are views of the text. Returns the position after the field.
template <bool Lines>
qsizetype ReadQuotedField(const char16_t* d, qsizetype n, qsizetype p, QStringList& held, QStringView& result)
{
    QString field;
    for (;;) {
        qsizetype end = SkipPlain(d, n, p, u'"');
        while (end < n && d[end] != u'"' && !EndsFields<Lines>(d[end]))
            ++end;
        const bool quote = end < n && d[end] == u'"';
        const bool doubled = quote && end + 1 < n && d[end + 1] == u'"';
        const QStringView piece(d + p, end - p);
        if (field.isNull() && !doubled) {
            result = piece.isEmpty() ? QStringView() : piece;
            return quote ? end + 1 : end;
        }
        field += piece;
        if (!doubled) {
            held.append(std::move(field));
            result = held.constLast();
            return quote ? end + 1 : end;
        }
        field += u'"';
        p = end + 2;
    }
}

// From a field's start at p, the fields that end at a comma before any blank,
// control character or quote, each given to add and its comma passed over,
// eight characters at a time: a book line is mostly such fields, most of
// them empty. Returns where the next field starts; p itself when none was
// read, and a field it stopped in is left whole to the callers' loops.
template <typename Add> qsizetype SplitPlainFields(const char16_t* d, qsizetype n, qsizetype p, const Add& add)
{
    qsizetype start = p;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi16(u','), quote = _mm_set1_epi16(u'"'), blank = _mm_set1_epi16(32);
    for (; n - p >= 8; p += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + p));
        const auto commas = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chars, comma))) & 0x5555u;
        const auto others = unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_cmpeq_epi16(chars, quote), _mm_cmpeq_epi16(_mm_subs_epu16(chars, blank), _mm_setzero_si128()))));
        // The commas before the first other character end fields.
        for (unsigned ends = commas & ((others & (0u - others)) - 1u); ends != 0; ends &= ends - 1) {
            const qsizetype end = p + std::countr_zero(ends) / 2;
            add(QStringView(d + start, end - start));
            start = end + 1;
        }
        if (others != 0)
            break;
    }
#endif
    return start;
}

// Shared scanner of the CSV splitters: the fields from p on, up to where they
// end; returns that position. The splitters differ on a trailing comma. An
// empty quoted field is a null view, an empty unquoted one an empty view.
// This runs for every field of a whole book, most of them empty: raw
// characters, a position held in a register, empty fields in a row read in
// a loop of their own, and the fields gathered a run at a time before they
// join the list, as an append to it at each field cost more than reading one.
template <bool Lines>
qsizetype SplitFields(TCsvFields& fields, const char16_t* d, qsizetype n, qsizetype p, bool emptyFieldAfterLastComma)
{
    constexpr int kRun = 80; // a book line's seventy fields in one run
    alignas(QStringView) unsigned char room[kRun * sizeof(QStringView)];
    auto* const run = reinterpret_cast<QStringView*>(room);
    int count = 0;
    const auto add = [&](QStringView field) {
        new (run + count++) QStringView(field);
        if (count == kRun) {
            fields.Views.append(run, count);
            count = 0;
        }
    };
    const auto skipBlanks = [&] {
        while (p < n && IsFieldBlank<Lines>(d[p]))
            ++p;
    };
    skipBlanks();
    while (p < n && !EndsFields<Lines>(d[p])) {
        if (const qsizetype next = SplitPlainFields(d, n, p, add); next != p) {
            // Past a comma, as below.
            p = next;
            skipBlanks();
            if ((p >= n || EndsFields<Lines>(d[p])) && emptyFieldAfterLastComma)
                add(QStringView());
            continue;
        }
        const qsizetype start = p;
        if (d[p] == u'"') {
            QStringView field;
            p = ReadQuotedField<Lines>(d, n, p + 1, fields.Held, field);
            add(field);
        } else {
            if (d[p] != u',')
                p = SkipPlain(d, n, p, u',');
            while (p < n && d[p] != u',' && d[p] >= 32)
                ++p;
            add(QStringView(d + start, p - start));
        }
        skipBlanks();
        if (p < n && d[p] == u',') {
            ++p;
            for (; p < n && d[p] == u','; ++p)
                add(QStringView(d + p, 0));
            skipBlanks();
            if ((p >= n || EndsFields<Lines>(d[p])) && emptyFieldAfterLastComma)
                add(QStringView());
        }
    }
    fields.Views.append(run, count);
    return p;
}

void SplitCsv(TCsvFields& fields, QStringView line, bool emptyFieldAfterLastComma)
{
    fields.Views.clear();
    fields.Held.clear();
    SplitFields<false>(fields, line.utf16(), line.size(), 0, emptyFieldAfterLastComma);
}

void SplitCsv(QStringList& list, QStringView line, bool emptyFieldAfterLastComma)
{
    TCsvFields fields;
    SplitCsv(fields, line, emptyFieldAfterLastComma);
    list.clear();
    list.reserve(fields.Views.size());
    for (const QStringView field : fields.Views)
        list.append(field.toString());
}

qsizetype FirstIndexOf(const QString& text, QChar c, qsizetype from = 0) { return text.indexOf(c, from); }

} // namespace

// --- Lists and comma-separated text ---

void CsvLineToList(QStringList& list, QStringView line) { SplitCsv(list, line, false); }

void CsvLineToStrings(QStringList& strings, QStringView line) { SplitCsv(strings, line, true); }

void CsvLineToStrings(TCsvFields& fields, QStringView line) { SplitCsv(fields, line, true); }

bool TCsvLines::Next(QStringView& line, TCsvFields& fields)
{
    const char16_t* const d = FText.utf16();
    const qsizetype n = FText.size();
    const auto lineEnd = [&](qsizetype p) {
        while (p < n && d[p] != u'\r' && d[p] != u'\n')
            ++p;
        return p;
    };
    for (;;) {
        while (FPos < n && (d[FPos] == u'\r' || d[FPos] == u'\n'))
            ++FPos;
        if (FPos >= n)
            return false;
        const qsizetype start = FPos;
        // Only a line that begins with a blank can be all blanks.
        if (QChar(d[start]).isSpace() && QStringView(d + start, lineEnd(start) - start).trimmed().isEmpty()) {
            FPos = lineEnd(start);
            continue;
        }
        fields.Views.clear();
        fields.Held.clear();
        // Past a NUL the rest of the line is not read.
        FPos = lineEnd(SplitFields<true>(fields, d, n, start, true));
        line = QStringView(d + start, FPos - start);
        return true;
    }
}

void SplitQuotedCommaList(const QString& text, QStringList& list)
{
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            quoted = !quoted;
        if (c == u',' && !quoted) {
            list.append(Trimmed(text.mid(start, i - start)));
            start = i + 1;
        }
    }
    const QString last = Trimmed(text.mid(start));
    if (!last.isEmpty())
        list.append(last);
}

QString RemoveCommas(const QString& text)
{
    QString result = text;
    result.remove(u',');
    return result;
}

// --- Mail addresses and names ---

void StripToEmailAddress(QString& text)
{
    if (text.isEmpty())
        return;
    const qsizetype open = FirstIndexOf(text, u'(');
    const qsizetype close = FirstIndexOf(text, u')');
    if (open >= 0 && close > open)
        text.remove(open, close - open + 1);
    const qsizetype quote = FirstIndexOf(text, u'"');
    if (quote >= 0) {
        const qsizetype endQuote = FirstIndexOf(text, u'"', quote + 1);
        text.remove(quote, endQuote < 0 ? 1 : endQuote - quote + 1);
    }
    const qsizetype lt = FirstIndexOf(text, u'<');
    if (lt >= 0) {
        const qsizetype gt = FirstIndexOf(text, u'>');
        text = gt > lt ? text.mid(lt + 1, gt - lt - 1) : text.mid(lt + 1);
    }
    text = Trimmed(text);
}

QString GetEmailAddress(const QString& text)
{
    QString result = text;
    StripToEmailAddress(result);
    return result;
}

QString ExtractEmailAddress(const QString& text) { return GetEmailAddress(text); }

void StripToDisplayName(QString& text)
{
    if (text.isEmpty())
        return;
    if (text.contains(u'@') && !text.contains(u'<')) {
        text.clear();
        return;
    }
    if (!text.contains(u'"')) {
        const qsizetype lt = FirstIndexOf(text, u'<');
        if (lt >= 0) {
            const qsizetype gt = text.lastIndexOf(u'>');
            text.remove(lt, gt > lt ? gt - lt + 1 : 1);
        }
    } else {
        ExtractQuotedText(text);
    }
    const QString trimmed = Trimmed(text);
    if (!trimmed.isEmpty())
        text = trimmed;
}

QString GetDisplayName(const QString& text)
{
    QString result = text.left(1024);
    StripToDisplayName(result);
    return result;
}

QString ExtractDisplayName(const QString& text)
{
    QString result = text;
    StripToDisplayName(result);
    return result;
}

void DeleteParenthesized(QString& text)
{
    const qsizetype open = FirstIndexOf(text, u'(');
    if (open < 0)
        return;
    const qsizetype close = text.lastIndexOf(u')');
    text.remove(open, close > open ? close - open + 1 : 1);
}

void ExtractQuotedText(QString& text)
{
    const qsizetype first = FirstIndexOf(text, u'"');
    const qsizetype last = text.lastIndexOf(u'"');
    text = first >= 0 && last > first ? text.mid(first + 1, last - first - 1) : QString();
}

QString FormatMailAddress(const QString& name, const QString& address)
{
    if (name.isEmpty())
        return u'<' + address + u'>';
    QString shown = name;
    shown.replace(u'"', u'\'');
    if (shown.contains(u',') || shown.contains(u'<') || shown.contains(u'>'))
        shown = u'"' + shown + u'"';
    return shown + u" <" + address + u'>';
}

QString NormalizeAddressLine(const QString& line)
{
    QString text = line.left(1024);
    const qsizetype cr = FirstIndexOf(text, u'\r');
    if (cr > 0)
        text.truncate(cr);
    const QString name = GetDisplayName(text);
    const QString address = GetEmailAddress(text);
    if (!name.isEmpty() && !address.isEmpty())
        return name + u" <" + address + u'>';
    return address.isEmpty() ? name : address;
}

QString GetFirstName(const QString& fullName)
{
    const QString name = Trimmed(fullName);
    const qsizetype blank = FirstIndexOf(name, u' ');
    if (blank >= 0)
        return name.left(blank);
    const qsizetype at = FirstIndexOf(name, u'@');
    return at > 0 ? name.left(at) : name;
}

QString GetLastName(const QString& fullName)
{
    const QString name = Trimmed(fullName);
    const qsizetype blank = name.lastIndexOf(u' ');
    return blank < 0 ? QString() : Trimmed(name.mid(blank + 1));
}

QString GetMiddleName(const QString& fullName)
{
    const QString name = Trimmed(fullName);
    const qsizetype first = FirstIndexOf(name, u' ');
    const qsizetype last = name.lastIndexOf(u' ');
    if (first < 0 || last == first)
        return QString();
    return Trimmed(name.mid(first + 1, last - first - 1));
}

QString StripReplyPrefix(const QString& subject)
{
    const qsizetype colon = FirstIndexOf(subject, u':');
    if (colon < 1)
        return subject;
    if (subject.startsWith(u"re:", Qt::CaseInsensitive) || subject.startsWith(u"fwd:", Qt::CaseInsensitive)
        || subject.startsWith(u"re[", Qt::CaseInsensitive))
        return Trimmed(subject.mid(colon + 1));
    return subject;
}

TAddressItem* CompleteAddressText(QString& text, bool withAddress)
{
    IAddressBooks* books = AddressBooks();
    if (!books || Trimmed(text).isEmpty())
        return nullptr;
    const int options = books->AutoCompleteOptions();
    const struct {
        int bit;
        TCompletionField field;
    } steps[] = {
        {acMainName, TCompletionField::MainName},
        {acOtherNames, TCompletionField::SecondName},
        {acOtherNames, TCompletionField::ThirdName},
        {acEmail, TCompletionField::Email},
    };
    for (const auto& step : steps) {
        if (!(options & step.bit))
            continue;
        if (TAddressItem* contact = books->Complete(step.field, text, true, withAddress))
            return contact;
    }
    return nullptr;
}

// --- Booleans and digits ---

bool IsTrueText(QStringView text)
{
    if (text.size() == 1) // the stored "0" and "1", read for every flag of a whole book
        return text[0] != u'0';
    for (const char* no : {"0", "false", "off", "no"})
        if (text.compare(QLatin1StringView(no), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

QString BoolToDigitStr(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

QString BoolToFlagStr(bool value) { return BoolToDigitStr(value); }

QString FlagToDigitStr(int value) { return BoolToDigitStr((value & 0xFF) != 0); }

QChar BoolToDigitChar(bool value) { return value ? u'1' : u'0'; }

QChar DigitToChar(int n) { return n >= 0 && n <= 9 ? QChar(u'0' + n) : QChar(u'0'); }

// --- Encodings ---

namespace {

bool IsBase64Char(char16_t u)
{
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/'
        || u == '=';
}

} // namespace

void KeepBase64Chars(QByteArray& text)
{
    qsizetype out = 0;
    for (char c : text)
        if (IsBase64Char(static_cast<unsigned char>(c)))
            text[out++] = c;
    text.truncate(out);
}

void KeepBase64Chars(QString& text)
{
    qsizetype out = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (IsBase64Char(text[i].unicode()))
            text[out++] = text[i];
    text.truncate(out);
}

QByteArray EncodeQuotedPrintableText(const QByteArray& text, int maxLine, bool fold)
{
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray result;
    result.reserve(text.size() * 3 / 2);
    int lineLength = 0;
    for (char c : text) {
        if (maxLine > 0 && lineLength > maxLine - 3) {
            result += "\r\n";
            lineLength = 0;
            if (fold) {
                result += ' ';
                lineLength = 1;
            }
        }
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == '=' || u >= 128) {
            result += '=';
            result += kHex[u >> 4];
            result += kHex[u & 15];
            lineLength += 3;
        } else {
            result += c;
            ++lineLength;
        }
    }
    return result;
}

QByteArray DecodeQuotedPrintableText(const QByteArray& text)
{
    QByteArray result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != '=' || i == n - 1) {
            result += text[i];
            continue;
        }
        const int high = i + 1 < n ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < n ? HexValue(text[i + 2]) : -1;
        result += high >= 0 && low >= 0 ? static_cast<char>(high * 16 + low) : ' ';
        i += 2;
    }
    return result;
}

QByteArray DecodeQuotedPrintableLines(const QByteArrayList& lines)
{
    QByteArray result;
    for (const QByteArray& line : lines) {
        if (line.endsWith('=')) {
            result += DecodeQuotedPrintableText(line.left(line.size() - 1));
        } else {
            result += DecodeQuotedPrintableText(line);
            result += "\r\n";
        }
    }
    return result;
}

// --- Text ---

QString RandomAlnumString(int count)
{
    QString result;
    result.reserve(qMax(count, 0));
    for (int i = 0; i < count; ++i) {
        const int r = static_cast<int>(SorlaRandom::Random(36));
        result += r < 10 ? QChar(u'0' + r) : QChar(u'A' + r - 10);
    }
    return result;
}

QString RandomDigits(int count)
{
    QString result;
    for (int i = 0; i < count; ++i)
        result += QChar(u'0' + static_cast<int>(SorlaRandom::Random(10)));
    return result;
}

QString EllipsizeText(const QString& text, int max)
{
    if (text.size() <= max)
        return text;
    return text.left(qMax(max - 3, 0)) + u"...";
}

QString EllipsizeWideText(const QString& text, int max) { return EllipsizeText(text, max); }

bool LoadTextResource(const QString& name, QStringList* list)
{
    if (list)
        list->clear();
    QFile file(u":/text/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (list) {
        const QString text = QString::fromUtf8(file.readAll());
        *list = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        if (!list->isEmpty() && list->last().isEmpty())
            list->removeLast();
    }
    return true;
}
