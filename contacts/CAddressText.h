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
// Equal when ASCII letters are folded.
bool SameAscii(const QString& a, const QString& b);
