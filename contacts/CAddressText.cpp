#include "contacts/CAddressText.h"

QString AsciiLower(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return result;
}

QString LookupKey(const QString& text) { return AsciiLower(text.trimmed()); }

namespace {

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// The field with the white space trimmed() would remove cut from both ends;
// inline, as most fields have none.
QStringView TrimmedView(const QString& field)
{
    qsizetype begin = 0, end = field.size();
    while (begin < end && field[begin].isSpace())
        ++begin;
    while (end > begin && field[end - 1].isSpace())
        --end;
    return QStringView(field).sliced(begin, end - begin);
}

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

bool LookupKeyEquals(const QString& field, const QString& key)
{
    const QStringView trimmed = TrimmedView(field);
    return trimmed.size() == key.size() && FoldedStartsWith(trimmed, key);
}

bool LookupKeyStartsWith(const QString& field, const QString& key)
{
    return FoldedStartsWith(TrimmedView(field), key);
}

bool SameAscii(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x += 32;
        if (y >= u'A' && y <= u'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}
