#include "mail/model/CmsHeaders.h"

#include "foundation/CAsciiWords.h"
#include "foundation/CCodePages.h"
#include "foundation/CRandom.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CmsAddress.h"
#include "mail/model/CmsHeaderWords.h"

#include <QHash>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

QByteArray FieldKey(const QString& name)
{
    QByteArray key = name.trimmed().toLatin1();
    if (!key.endsWith(':'))
        key.append(':');
    return key;
}

bool Matches(const QByteArray& line, QByteArrayView key)
{
    return line.size() >= key.size() && qstrnicmp(line.constData(), key.data(), key.size()) == 0;
}

// Where the first colon of a line stands, or -1: Qt's search for one
// character goes through its general search first, and every header line of
// every message is searched.
qsizetype ColonAt(const QByteArray& line)
{
    const void* colon = std::memchr(line.constData(), ':', size_t(line.size()));
    return colon ? static_cast<const char*>(colon) - line.constData() : -1;
}

// Matches for a key of ASCII characters without NUL bytes, as the index
// makes them: case is folded for ASCII letters alone, which for such a key is
// qstrnicmp's answer, without its call per byte.
bool MatchesAscii(const QByteArray& line, QByteArrayView key)
{
    if (line.size() < key.size())
        return false;
    for (qsizetype i = 0; i < key.size(); ++i)
        if (LowerAscii(line[i]) != LowerAscii(key[i]))
            return false;
    return true;
}

bool IsContinuation(const QByteArray& line)
{
    return !line.isEmpty() && (line[0] == ' ' || line[0] == '\t');
}

qsizetype FindField(const QByteArrayList& lines, QByteArrayView key, qsizetype from = 0)
{
    for (qsizetype i = from; i < lines.size(); ++i)
        if (Matches(lines[i], key))
            return i;
    return -1;
}

QByteArray ValueOfLine(const QByteArray& line)
{
    const qsizetype colon = ColonAt(line);
    return line.mid(colon + 1).trimmed();
}

// The field's value unfolded: only the line breaks go, the blanks or tabs
// that began each continuation line stay (RFC 5322 unfolding); index is left
// on the field's last line.
QByteArray JoinedValue(const QByteArrayList& lines, qsizetype& index)
{
    QByteArray value = ValueOfLine(lines[index]);
    if (index + 1 >= lines.size() || !IsContinuation(lines[index + 1]))
        return value;
    while (index + 1 < lines.size() && IsContinuation(lines[index + 1])) {
        ++index;
        value += lines[index];
    }
    return value.trimmed();
}

// key ends with a NUL byte.
bool KeptUndecoded(const char* key)
{
    return qstricmp(key, "CONTENT-TYPE:") == 0 || qstricmp(key, "X-UIDL:") == 0
        || qstricmp(key, "CONTENT-DISPOSITION:") == 0;
}

QString DecodedValue(const char* key, const QByteArray& value)
{
    if (KeptUndecoded(key))
        return CodePages::DecodeUtf8OrSystem(value);
    return DecodeHeaderWords(value);
}

// The values of the field on line index (left on its last line), as
// GetHeaderFieldValues reads them.
void AppendFieldValues(const QByteArrayList& lines, qsizetype& index, bool split, QStringList& list)
{
    if (split) {
        QByteArray value = JoinedValue(lines, index).trimmed();
        if (!value.isEmpty())
            SplitQuotedCommaList(DecodeHeaderWords(value), list);
        return;
    }
    QByteArray value = ValueOfLine(lines[index]);
    if (!value.isEmpty())
        list.append(DecodeHeaderWords(value));
    while (index + 1 < lines.size() && IsContinuation(lines[index + 1])) {
        QByteArray more = lines[++index].trimmed();
        if (!more.isEmpty())
            list.append(DecodeHeaderWords(more));
    }
}

// A field name as the index keys it: ASCII letters folded to lower case,
// eight bytes at a time, as every header line of every message is keyed.
size_t HashFieldName(const char* name, qsizetype length)
{
    constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ull;
    quint64 hash = quint64(length) * kMultiplier;
    qsizetype at = 0;
    for (; at + 8 <= length; at += 8) {
        quint64 word;
        std::memcpy(&word, name + at, sizeof word);
        hash = (hash ^ LowerAsciiWord(word)) * kMultiplier;
    }
    quint64 last = 0;
    for (qsizetype i = 0; at + i < length; ++i)
        last |= quint64(uchar(name[at + i])) << (8 * i);
    hash = (hash ^ LowerAsciiWord(last)) * kMultiplier;
    return size_t(hash ^ hash >> 32);
}

// The key FieldKey makes, in place and ending with a NUL byte, for a name the
// index can answer: plain ASCII without NUL bytes and without a colon before
// the last character. Else empty.
class TIndexKey {
public:
    explicit TIndexKey(const QString& name)
    {
        const QStringView trimmed = QStringView(name).trimmed();
        if (trimmed.isEmpty() || trimmed.size() >= kMax)
            return;
        // Counted in a local: a byte written into Key could be the member's,
        // as far as the compiler knows, and it would lose the count's bound.
        qsizetype length = 0;
        for (; length < trimmed.size() && length < kMax; ++length) {
            const char16_t c = trimmed[length].unicode();
            if (c >= 128 || c == 0 || (c == ':' && length + 1 < trimmed.size()))
                return;
            Key[length] = static_cast<char>(c);
        }
        if (Key[length - 1] != ':')
            Key[length++] = ':';
        Key[length] = 0;
        Length = length == 1 ? 0 : length;
    }
    bool IsEmpty() const { return Length == 0; }
    QByteArrayView View() const { return QByteArrayView(Key, Length); }

private:
    static constexpr qsizetype kMax = 80;
    char Key[kMax + 2];
    qsizetype Length = 0;
};

} // namespace

// --- TmsHeaderIndex ---

TmsHeaderIndex::TmsHeaderIndex(const QByteArrayList& lines) : FLines(lines)
{
    Entries.reserve(static_cast<size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        // A name never starts with a blank (it is trimmed), so continuation
        // lines never match; a line without a colon matches no name.
        const qsizetype colon = IsContinuation(line) ? -1 : ColonAt(line);
        if (colon > 0)
            Entries.push_back({HashFieldName(line.constData(), colon), i});
    }
    std::sort(Entries.begin(), Entries.end(),
              [](const Entry& a, const Entry& b) { return a.Hash < b.Hash || (a.Hash == b.Hash && a.Line < b.Line); });
}

std::pair<const TmsHeaderIndex::Entry*, const TmsHeaderIndex::Entry*> TmsHeaderIndex::Candidates(QByteArrayView key) const
{
    const size_t hash = HashFieldName(key.data(), key.size() - 1);
    const auto [first, last] = std::equal_range(Entries.begin(), Entries.end(), Entry{hash, 0},
                                                [](const Entry& a, const Entry& b) { return a.Hash < b.Hash; });
    return {Entries.data() + (first - Entries.begin()), Entries.data() + (last - Entries.begin())};
}

QString TmsHeaderIndex::Field(const QString& name) const
{
    const TIndexKey key(name);
    if (key.IsEmpty())
        return GetHeaderField(FLines, name);
    const auto [first, last] = Candidates(key.View());
    for (const Entry* entry = first; entry != last; ++entry) {
        if (!MatchesAscii(FLines[entry->Line], key.View()))
            continue;
        for (const auto& [line, value] : FValues)
            if (line == entry->Line)
                return value;
        qsizetype index = entry->Line;
        FValues.emplace_back(entry->Line, DecodedValue(key.View().data(), JoinedValue(FLines, index)));
        return FValues.back().second;
    }
    return {};
}

void TmsHeaderIndex::FieldValues(const QString& name, QStringList& list, bool split) const
{
    const TIndexKey key(name);
    if (key.IsEmpty()) {
        GetHeaderFieldValues(FLines, name, list, split);
        return;
    }
    list.clear();
    const auto [first, last] = Candidates(key.View());
    for (const Entry* entry = first; entry != last; ++entry) {
        qsizetype index = entry->Line;
        if (MatchesAscii(FLines[index], key.View()))
            AppendFieldValues(FLines, index, split, list);
    }
}

namespace {

// Header text may not carry line breaks of its own: they would start new fields.
QByteArray HeaderBytes(const QString& value)
{
    QByteArray bytes = value.toUtf8();
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

} // namespace

QString GetHeaderField(const QByteArrayList& lines, const QString& name)
{
    if (name.isEmpty() || lines.isEmpty())
        return {};
    QByteArray key = FieldKey(name);
    qsizetype index = FindField(lines, key);
    if (index < 0)
        return {};
    return DecodedValue(key.constData(), JoinedValue(lines, index));
}

QStringList GetHeaderFields(const QByteArrayList& lines, const QString& name)
{
    QStringList values;
    if (name.isEmpty())
        return values;
    QByteArray key = FieldKey(name);
    for (qsizetype i = FindField(lines, key); i >= 0; i = FindField(lines, key, i + 1))
        values.append(DecodedValue(key.constData(), JoinedValue(lines, i)));
    return values;
}

void GetHeaderFieldValues(const QByteArrayList& lines, const QString& name, QStringList& list, bool split)
{
    list.clear();
    if (name.isEmpty())
        return;
    QByteArray key = FieldKey(name);
    for (qsizetype i = FindField(lines, key); i >= 0; i = FindField(lines, key, i + 1))
        AppendFieldValues(lines, i, split, list);
}

void SetHeaderField(QByteArrayList& lines, const QString& name, const QString& value)
{
    QByteArray key = FieldKey(name);
    qsizetype index = FindField(lines, key);
    if (index >= 0) {
        QByteArray& line = lines[index];
        line = line.left(line.indexOf(':') + 1) + HeaderBytes(value);
        return;
    }
    lines.append(key.chopped(1) + ": " + HeaderBytes(value));
}

void DeleteHeaderField(QByteArrayList& lines, const QString& name)
{
    qsizetype index = FindField(lines, FieldKey(name));
    if (index < 0)
        return;
    qsizetype end = index + 1;
    while (end < lines.size() && IsContinuation(lines[end]))
        ++end;
    lines.remove(index, end - index);
}

void DeleteAllHeaderFields(QByteArrayList& lines, const QString& name)
{
    for (qsizetype before = -1; before != lines.size();) {
        before = lines.size();
        DeleteHeaderField(lines, name);
    }
}

QString GetHeaderParam(const QString& param, const QString& value)
{
    if (param.isEmpty())
        return {};
    qsizetype at = value.indexOf(param, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    QString rest = value.mid(at + param.size()).trimmed();
    if (rest.startsWith(QLatin1Char('=')))
        rest = rest.mid(1).trimmed();
    QString result;
    if (rest.startsWith(QLatin1Char('"'))) {
        qsizetype close = rest.indexOf(QLatin1Char('"'), 1);
        result = close < 0 ? rest.mid(1) : rest.mid(1, close - 1);
    } else {
        qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
        result = semicolon < 0 ? rest : rest.left(semicolon);
    }
    if (result.endsWith(QLatin1Char(';')))
        result.chop(1);
    return result.trimmed();
}

QString GetFirstToken(const QString& text)
{
    QString value = text.trimmed();
    qsizetype end = 0;
    while (end < value.size() && value[end] != QLatin1Char(' ') && value[end] != QLatin1Char(';'))
        ++end;
    return value.left(end).trimmed();
}

QString UnquoteText(const QString& text)
{
    QString s = text.trimmed();
    qsizetype first = 0;
    while (first < s.size() && s[first] == QLatin1Char('"'))
        ++first;
    qsizetype last = s.size();
    while (last > first && s[last - 1] == QLatin1Char('"'))
        --last;
    return s.mid(first, last - first);
}

void ParseMailAddress(const QString& text, TmsMailAddress& address)
{
    QString s = text;
    QString quotedName;
    bool hasQuotedName = false;
    qsizetype open = s.indexOf(QLatin1Char('"'));
    if (open >= 0) {
        qsizetype close = s.indexOf(QLatin1Char('"'), open + 1);
        if (close >= 0) {
            quotedName = s.mid(open + 1, close - open - 1);
            hasQuotedName = true;
            // The quoted part goes; its closing quote turns into an apostrophe below.
            s.remove(open, close - open);
        } else {
            s[open] = QLatin1Char('\'');
        }
    }
    s.replace(QLatin1Char('"'), QLatin1Char('\''));

    qsizetype lt = s.indexOf(QLatin1Char('<'));
    qsizetype paren = s.indexOf(QLatin1Char('('));
    if (lt >= 0) {
        qsizetype gt = s.indexOf(QLatin1Char('>'), lt + 1);
        qsizetype end = gt < 0 ? s.size() : gt + 1;
        address.Address = UnquoteText(s.mid(lt + 1, (gt < 0 ? s.size() : gt) - lt - 1));
        s.remove(lt, end - lt);
        address.Name = hasQuotedName ? quotedName : UnquoteText(s);
    } else if (paren >= 0) {
        address.Address = UnquoteText(s.left(paren));
        QString comment = s.mid(paren + 1);
        comment.chop(1);
        address.Name = UnquoteText(comment);
    } else {
        address.Address = s;
        address.Name.clear();
    }
}

QString GetNthWord(const QString& text, int n, bool firstOnly)
{
    QString s = text.trimmed();
    for (int i = 0; i < n; ++i) {
        qsizetype blank = s.indexOf(QLatin1Char(' '));
        if (blank < 0)
            return {};
        s = s.mid(blank + 1).trimmed();
    }
    if (firstOnly) {
        qsizetype blank = s.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            s.truncate(blank);
    }
    return s.trimmed();
}

int GetNthWordAsInt(const QString& text, int n)
{
    bool ok = false;
    int value = GetNthWord(text, n, true).toInt(&ok);
    return ok ? value : -1;
}

QString AppendBackslash(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

QString MakeBoundary()
{
    auto digits = [] {
        QString text;
        for (int i = 0; i < 8; ++i)
            text += QChar(u'0' + static_cast<char16_t>(SorlaRandom::Random(9)));
        return text;
    };
    QString first = digits();
    return first + QStringLiteral("-TAVO-") + digits();
}

namespace {

// The MIME database's answers by extension, asked once per extension and run.
// Only a name whose type its extension alone decides is answered from the
// table: a plain "stem.ext" that none of the database's other patterns
// ("Makefile", "README*", "*.tar.gz", "*.[1-9]", "*~") could match.
class TMimeTypeTable {
public:
    TMimeTypeTable()
    {
        QStringList others;
        for (const QMimeType& type : Database.allMimeTypes())
            for (const QString& pattern : type.globPatterns())
                if (!IsPlainExtensionPattern(pattern))
                    others.append(QRegularExpression::wildcardToRegularExpression(pattern));
        OtherPatterns.setPattern(others.join(QLatin1Char('|')));
        OtherPatterns.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    }

    QString TypeOf(const QString& fileName)
    {
        std::lock_guard lock(Mutex);
        const QString extension = PlainExtension(fileName);
        if (extension.isEmpty())
            return Ask(fileName);
        auto known = ByExtension.find(extension);
        if (known == ByExtension.end())
            known = ByExtension.insert(extension, Ask(fileName));
        return *known;
    }

private:
    static bool IsPlainExtensionPattern(const QString& pattern)
    {
        if (!pattern.startsWith(QLatin1String("*.")) || pattern.size() < 3)
            return false;
        for (qsizetype i = 2; i < pattern.size(); ++i)
            if (QStringView(u"*?[].\\").contains(pattern[i]))
                return false;
        return true;
    }

    // The extension (as written: some patterns care for case) of a name with
    // one dot inside it and no folder; empty for any other name.
    QString PlainExtension(const QString& fileName) const
    {
        const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
        if (dot <= 0 || dot + 1 >= fileName.size() || fileName.indexOf(QLatin1Char('.'), dot + 1) >= 0
            || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
            || OtherPatterns.match(fileName).hasMatch())
            return {};
        return fileName.mid(dot + 1);
    }

    QString Ask(const QString& fileName) const
    {
        const QMimeType type = Database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
        return type.isValid() && !type.isDefault() ? type.name() : QStringLiteral("application/octet-stream");
    }

    const QMimeDatabase Database;
    QRegularExpression OtherPatterns;
    std::mutex Mutex;
    QHash<QString, QString> ByExtension;
};

} // namespace

QString GetMimeTypeForFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return QStringLiteral("application/octet-stream");
    static TMimeTypeTable table;
    return table.TypeOf(fileName);
}

QString DefaultExtensionForType(const QString& mimeType)
{
    static const std::pair<const char*, const char*> kTable[] = {
        {"text/html", ".htm"},         {"message/rfc822", ".eml"},     {"image/jpeg", ".jpg"},
        {"image/gif", ".gif"},         {"image/png", ".png"},          {"image/mng", ".mng"},
        {"image/tiff", ".tif"},        {"video/mpeg", ".mpg"},         {"audio/x-wav", ".wav"},
        {"audio/wav", ".wav"},         {"application/msword", ".doc"}, {"application/x-zip-compressed", ".zip"},
    };
    for (const auto& [type, extension] : kTable)
        if (mimeType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(extension);
    return QStringLiteral(".txt");
}
