// A word database: its file, learning and unlearning, and the counts the
// scorer asks for.
//
// The file has one "token=count" line per token, CR LF, in descending token
// order; counts are written with "." whatever the locale and read with "." or
// ",", so a file moves between machines without losing its fractions.
#include "automation/Bayes.h"

#include "foundation/CReadFile.h"
#include "foundation/CReplaceFile.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr qsizetype kCountChars = 16;

QByteArrayView Trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && uchar(text.front()) <= ' ')
        text = text.sliced(1);
    while (!text.isEmpty() && uchar(text.back()) <= ' ')
        text.chop(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with one optional decimal separator, at least one digit, and an
// optional exponent; the text as a C-locale number.
bool NumberText(QByteArrayView text, QByteArray& number)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    int digits = 0;
    bool separator = false;
    for (; i < n; ++i) {
        if (IsDigit(text[i]))
            ++digits;
        else if ((text[i] == '.' || text[i] == ',') && !separator)
            separator = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        const qsizetype start = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        if (i == start)
            return false;
    }
    if (i != n)
        return false;
    number = text.toByteArray();
    number.replace(',', '.');
    return true;
}

// Line feeds plus one, counted eight bytes at a time: a search for each
// line, or a count byte by byte, costs several times as much.
qsizetype LineCount(QByteArrayView text)
{
    constexpr quint64 kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr quint64 kFeeds = 0x0A0A0A0A0A0A0A0Aull;
    qsizetype count = 1;
    qsizetype i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, text.data() + i, sizeof word);
        const quint64 x = word ^ kFeeds; // a line feed's byte is now 0
        // 1 in each byte that is 0, else 0; the product sums them in its top byte.
        const quint64 zeros = ~(((x & kLow7) + kLow7) | x | kLow7) >> 7;
        count += qsizetype((zeros * 0x0101010101010101ull) >> 56);
    }
    for (; i < text.size(); ++i)
        count += text[i] == '\n';
    return count;
}

// Where c first stands in text, or -1: Qt's search for one character goes
// through its general search first, which a database's every line pays twice.
qsizetype IndexOf(QByteArrayView text, char c)
{
    const void* at = std::memchr(text.data(), c, size_t(text.size()));
    return at ? static_cast<const char*>(at) - text.data() : -1;
}

} // namespace

TBayesDB::TBayesDB(const QString& fileName) : FileName(fileName)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QFileInfo::exists(folder))
        MakePrivateFolder(folder);
    Load();
}

void TBayesDB::Load()
{
    if (!QFileInfo::exists(FileName))
        return;
    QByteArray text;
    if (!ReadWholeFile(FileName, text, &FLoadError))
        return;
    LoadText(text);
}

void TBayesDB::LoadText(QByteArrayView text)
{
    FTokens.Reserve(LineCount(text), text.size());
    while (!text.isEmpty()) {
        qsizetype end = IndexOf(text, '\n');
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.first(end);
        text = text.sliced(qMin(end + 1, text.size()));
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            LoadLine(line);
    }
}

// A line without "=", with an empty token or with a count that is not a
// positive number is dropped. Lines of one token in two spellings add up.
void TBayesDB::LoadLine(QByteArrayView line)
{
    const qsizetype equals = IndexOf(line, '=');
    float count = 0;
    if (equals <= 0 || !ParseCount(line.sliced(equals + 1).first(qMin(kCountChars, line.size() - equals - 1)), count) ||
        !(count > 0)) {
        ++FDroppedLines;
        return;
    }
    const QByteArrayView token = line.first(equals);
    WithFolded(token, [&](QByteArrayView key) { FTokens.Add(key, token, TBayesTable::Hash(key), count); });
    FTotal += count;
}

bool TBayesDB::ParseCount(QByteArrayView text, float& count)
{
    // Most counts are small whole numbers, exact in a float: read directly.
    if (!text.isEmpty() && text.size() <= 7 && std::all_of(text.begin(), text.end(), IsDigit)) {
        int value = 0;
        for (const char c : text)
            value = value * 10 + (c - '0');
        count = float(value);
        return true;
    }
    QByteArray number;
    if (!NumberText(Trimmed(text), number))
        return false;
    bool ok = false;
    const float value = float(number.toDouble(&ok));
    if (!ok || !std::isfinite(value))
        return false;
    count = value;
    return true;
}

// "#.##": no decimals for a whole count, else at most two, no leading zero
// (".5"); empty when it rounds to nothing.
QByteArray TBayesDB::FormatCount(float count)
{
    const double value = count;
    if (std::abs(value) >= 1 << 24)
        return QByteArray::number(value, 'f', 0); // whole already
    // value * 100 is exact in a double; ties round away from zero.
    const qint64 hundredths = qint64(std::round(value * 100));
    if (hundredths == 0)
        return {};
    QByteArray text = hundredths < 0 ? QByteArray("-") : QByteArray();
    const qint64 magnitude = std::abs(hundredths);
    if (magnitude >= 100)
        text += QByteArray::number(magnitude / 100);
    if (const qint64 fraction = magnitude % 100) {
        text += '.';
        text += char('0' + fraction / 10);
        if (fraction % 10)
            text += char('0' + fraction % 10);
    }
    return text;
}

QByteArray TBayesDB::FileText() const
{
    const std::vector<TBayesEntry> sorted = SortedTokens();
    QByteArray text;
    text.reserve(qsizetype(sorted.size()) * 16);
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        const QByteArray count = FormatCount(it->Count);
        if (it->Token.isEmpty() || count.isEmpty())
            continue;
        text += it->Token;
        text += '=';
        text += count;
        text += "\r\n";
    }
    return text;
}

bool TBayesDB::Save(QString* error)
{
    const QString name = QFileInfo(FileName).fileName();
    if (!FLoadError.isEmpty()) {
        if (error)
            *error = name + QStringLiteral(" could not be read at start (") + FLoadError +
                     QStringLiteral("); it is not saved over");
        return false;
    }
    if (FUnchanged)
        return true;
    QString reason;
    if (!ReplaceFile(FileName, FileText(), &reason)) {
        if (error)
            *error = name + QStringLiteral(": ") + reason;
        return false;
    }
    FUnchanged = true;
    return true;
}

void TBayesDB::MergeDocument(const TBayesDoc& document, float weight)
{
    // The total changes by the sum of the counts' changes, summed in a 32-bit
    // float in ascending token order, as the counts themselves are. Whole
    // changes whose magnitudes add up to less than 2^24 sum exactly in any
    // order, so only other changes are sorted first.
    const TBayesTable& tokens = document.Tokens();
    std::vector<std::pair<QByteArrayView, float>> changes;
    changes.reserve(size_t(tokens.Size()));
    double magnitudes = 0;
    bool whole = true;
    tokens.ForEach([&](const TBayesTable::TEntry& entry) {
        const QByteArrayView key = tokens.Key(entry);
        const float delta = weight * entry.Count;
        float change = 0;
        if (TBayesTable::TEntry* stored = FTokens.Find(key, entry.Hash)) {
            const float before = stored->Count;
            const float sum = before + delta;
            if (sum > 0) {
                stored->Count = sum;
                change = sum - before;
            } else {
                FTokens.Erase(*stored);
                change = -before;
            }
        } else if (delta > 0) {
            FTokens.Insert(key, tokens.Spelling(entry), entry.Hash, delta);
            change = delta;
        } else {
            return;
        }
        changes.emplace_back(key, change);
        magnitudes += std::abs(double(change));
        whole = whole && change == std::trunc(change);
    });
    if (!whole || magnitudes >= double(1 << 24))
        std::sort(changes.begin(), changes.end(),
                  [](const auto& a, const auto& b) { return FoldedLess(a.first, b.first); });
    float change = 0;
    for (const auto& [key, delta] : changes)
        change += delta;
    FTotal += change;
    FUnchanged = false;
}

double TBayesDB::CountOf(QByteArrayView token) const
{
    return WithFolded(token, [this](QByteArrayView key) {
        double count = 0, probability = 0;
        TReader(*this).CountAndProbabilityOfFolded(key, TBayesTable::Hash(key), count, probability);
        return count;
    });
}

double TBayesDB::TokenProbability(QByteArrayView token) const
{
    return WithFolded(token, [this](QByteArrayView key) {
        double count = 0, probability = 0;
        TReader(*this).CountAndProbabilityOfFolded(key, TBayesTable::Hash(key), count, probability);
        return probability;
    });
}
