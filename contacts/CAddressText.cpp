#include "contacts/CAddressText.h"

namespace {

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool FoldedStartsWith(QStringView field, const QString& key)
{
    if (field.size() < key.size())
        return false;
    for (qsizetype i = 0; i < key.size(); ++i)
        if (FoldAscii(field[i].unicode()) != key[i].unicode())
            return false;
    return true;
}

} // namespace

QString AsciiLower(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = QChar(FoldAscii(c.unicode()));
    return result;
}

QString LookupKey(const QString& text) { return AsciiLower(text.trimmed()); }

namespace {

// Where the text starts after leading white space; the lookups run this for
// every field of every entry, so no trimmed copy or out-of-line call.
qsizetype SkipSpaces(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

bool AllSpaces(QStringView text)
{
    return SkipSpaces(text) == text.size();
}

} // namespace

bool LookupKeyEquals(const QString& field, const QString& key)
{
    const QStringView rest = QStringView(field).mid(SkipSpaces(field));
    return FoldedStartsWith(rest, key) && AllSpaces(rest.mid(key.size()));
}

bool LookupKeyStartsWith(const QString& field, const QString& key)
{
    const QStringView rest = QStringView(field).mid(SkipSpaces(field));
    if (!FoldedStartsWith(rest, key))
        return false;
    // A key ending in white space must end inside the trimmed field too.
    return key.isEmpty() || !key.back().isSpace() || !AllSpaces(rest.mid(key.size() - 1));
}

bool SameAscii(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i].unicode()) != FoldAscii(b[i].unicode()))
            return false;
    return true;
}
