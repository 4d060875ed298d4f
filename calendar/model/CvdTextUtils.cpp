/*
 * Small independent helpers for strings, font styles, integer arrays and list entries. Apart from
 * the two list movers, which share HasText and build on each other, they keep no state and need no
 * order of calls.
 */
#include "calendar/model/CvdTextUtils.h"

#include <algorithm>

namespace {

// Upper and lower case ASCII letters lie 32 apart: 'A' is 65 and becomes 97, 'a'. Letters outside
// A to Z stay as they are, so accented capitals do not match their small forms.
QChar LowerAscii(QChar c)
{
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
}

bool SameTextAscii(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (LowerAscii(a.at(i)) != LowerAscii(b.at(i)))
            return false;
    }
    return true;
}

} // namespace

QString EscapeAmpersands(const QString& text)
{
    return QString(text).replace(QLatin1String("&"), QLatin1String("&&"));
}

QString StripDots(const QString& text)
{
    return QString(text).remove(u'.');
}

int CountSubstring(const QString& sub, const QString& text)
{
    // An empty sub would match at each position, so it is answered up front.
    if (sub.isEmpty())
        return 0;
    int count = 0;
    for (qsizetype at = text.indexOf(sub); at >= 0; at = text.indexOf(sub, at + 1))
        ++count;
    return count;
}

// The bound n is the last index, not a count, and may exceed the array; a negative n finds
// nothing.
bool TextInArray(const QString& text, const QStringList& array, int n)
{
    for (int i = 0; i <= n && i < array.size(); ++i) {
        if (SameTextAscii(array.at(i), text))
            return true;
    }
    return false;
}

// "7" with length 3 gives "007"; a text already long enough is returned uncut.
QString PadZeros(const QString& text, int length)
{
    return text.size() >= length ? text : QString(length - text.size(), u'0') + text;
}

std::unique_ptr<QStringList> SplitNameWords(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    static const QStringList kPunctuation = {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("."),
                                             QStringLiteral("-"), QStringLiteral("'"), QStringLiteral("\""),
                                             QStringLiteral("?"), QStringLiteral("/"), QStringLiteral("\\"),
                                             QStringLiteral("!")};
    auto words = std::make_unique<QStringList>();
    QString rest = text.trimmed();
    // Trimming the rest on each pass makes a run of blanks count as one separator. "Smith , John"
    // gives "Smith", an empty entry and "John".
    for (qsizetype blank = rest.indexOf(u' '); blank >= 0; blank = rest.indexOf(u' ')) {
        QString word = rest.left(blank).trimmed();
        rest = rest.mid(blank).trimmed();
        if (kPunctuation.contains(word))
            word.chop(1);
        words->append(word);
    }
    words->append(rest);
    return words;
}

// Letters count in any order but only as capitals; others are ignored.
TFontStyles TextToFontStyle(const QString& text)
{
    TFontStyles style = 0;
    if (text.contains(u'B'))
        style |= fsBold;
    if (text.contains(u'I'))
        style |= fsItalic;
    if (text.contains(u'U'))
        style |= fsUnderline;
    if (text.contains(u'S'))
        style |= fsStrikeOut;
    return style;
}

QString FontStyleToText(TFontStyles style)
{
    QString text;
    if (style & fsBold)
        text += u'B';
    if (style & fsUnderline)
        text += u'U';
    if (style & fsItalic)
        text += u'I';
    if (style & fsStrikeOut)
        text += u'S';
    return text;
}

bool IsDigitChar(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int SumIntArray(const TvdIntArray& a)
{
    int sum = 0;
    for (int v : a)
        sum += v;
    return sum;
}

int MaxIntArray(const TvdIntArray& a)
{
    // Starting at 0 means an empty or all-negative array gives 0.
    int largest = 0;
    for (int v : a)
        largest = std::max(largest, v);
    return largest;
}

void DistributeEvenly(int total, TvdIntArray& parts, int count)
{
    if (count > 0)
        parts.resize(count);
    if (total == 0 || parts.isEmpty())
        return;
    // Division truncates toward zero, so the remainder has the sign of total and is spread one
    // unit at a time from the front. For 3 parts, 11 gives 4, 4, 3 and -11 gives -4, -4, -3.
    const int share = total / count;
    const int remainder = total % count;
    for (int i = 0; i < count; ++i)
        parts[i] = share;
    for (int i = 0; i < std::abs(remainder); ++i)
        parts[i] += remainder > 0 ? 1 : -1;
}

QString WideCopy(const QString& text, int index, int count)
{
    // The index counts from 1, and anything lower is taken as 1: index 2 and count 3 of "abcdef"
    // give "bcd".
    const int start = std::max(index, 1) - 1;
    return count <= 0 ? QString() : text.mid(start, count);
}

QVariant VariantIfThen(bool condition, const QVariant& a, const QVariant& b)
{
    return condition ? a : b;
}

namespace {

bool HasText(const TListEntries& list, const QString& text)
{
    return std::any_of(list.begin(), list.end(), [&](const TListEntry& e) { return e.Text == text; });
}

} // namespace

void MoveMissingItems(TListEntries& list, TListEntries& target)
{
    // Going backwards keeps the indexes still to visit valid after takeAt. Entries arrive in
    // reverse: A, B, C moved to an empty target become C, B, A.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (!HasText(target, list.at(i).Text))
            target.append(list.takeAt(i));
    }
}

void MoveSelectedItems(TListEntries& source, QList<bool>& selected, TListEntries& target)
{
    TListEntries moving;
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (selected.value(i) && !HasText(target, source.at(i).Text))
            moving.append(source.at(i));
    }
    MoveMissingItems(moving, target);
    // Both lists shrink together, so each flag stays with its entry. A flag missing from a short
    // selected list reads as false.
    for (qsizetype i = source.size() - 1; i >= 0; --i) {
        if (selected.value(i) && !HasText(moving, source.at(i).Text)) {
            source.removeAt(i);
            selected.removeAt(i);
        }
    }
}
