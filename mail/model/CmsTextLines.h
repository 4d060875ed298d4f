// Body text as lines and back, the way parser and composer agree on: a list
// of lines joined by CR LF is the text, so a text that ends with a line break
// has an empty last line.
#pragma once
#include <QByteArray>
#include <QByteArrayList>

// The lines of text split at CR LF, CR and LF. Empty text gives no lines.
QByteArrayList SplitTextLines(QByteArrayView text);
// Lone CR and LF become CR LF.
QByteArray WithCrLfBreaks(QByteArrayView text);
// Some byte is 128 or above.
bool HasEightBitBytes(QByteArrayView text);
