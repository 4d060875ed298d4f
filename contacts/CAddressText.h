// Text comparisons of the address lookups: ASCII letters fold, nothing else.
#pragma once
#include <QString>

// The text lower-cased (ASCII letters only) and trimmed.
QString LookupKey(const QString& text);
// ASCII letters lower-cased, nothing trimmed.
QString AsciiLower(const QString& text);
// Whether the field's lookup key equals, or begins with, a key already made by
// LookupKey; neither copies the field, as a keystroke compares every contact.
bool LookupKeyEquals(const QString& field, const QString& key);
bool LookupKeyStartsWith(const QString& field, const QString& key);
// A field whose first character (no white space before it) differs from the
// key's first cannot match: one inline test that spares most calls.
inline bool LookupKeyMayMatch(const QString& field, const QString& key)
{
    if (field.isEmpty())
        return key.isEmpty();
    const char16_t c = field.front().unicode();
    const char16_t folded = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return key.isEmpty() || folded == key.front().unicode() || field.front().isSpace();
}
// Equal when ASCII letters are folded.
bool SameAscii(const QString& a, const QString& b);
