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

bool LookupKeyEquals(const QString& field, const QString& key)
{
    const QStringView trimmed = QStringView(field).trimmed();
    return trimmed.size() == key.size() && FoldedStartsWith(trimmed, key);
}

bool LookupKeyStartsWith(const QString& field, const QString& key)
{
    return FoldedStartsWith(QStringView(field).trimmed(), key);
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
