// Text comparisons of the address lookups: ASCII letters fold, nothing else.
#pragma once
#include <QString>

// The text lower-cased (ASCII letters only) and trimmed.
QString LookupKey(const QString& text);
// ASCII letters lower-cased, nothing trimmed.
QString AsciiLower(const QString& text);
// Equal when ASCII letters are folded.
bool SameAscii(const QString& a, const QString& b);
