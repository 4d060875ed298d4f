// Body text as lines and back, the way parser and composer agree on: a list
// of lines joined by CR LF is the text, so a text that ends with a line break
// has an empty last line.
#pragma once
#include <QByteArray>
#include <QByteArrayList>

// The lines of a text one by one, without copying, split as SplitTextLines does.
class TTextLineReader {
public:
    explicit TTextLineReader(QByteArrayView text) : Text(text), Done(text.isEmpty()) {}
    // The next line and whether a line break followed it; false after the last line.
    bool Next(QByteArrayView& line, bool& broken);

private:
    QByteArrayView Text;
    qsizetype Start = 0;
    bool Done;
};

// The lines of text split at CR LF, CR and LF. Empty text gives no lines.
QByteArrayList SplitTextLines(QByteArrayView text);
// Lone CR and LF become CR LF.
QByteArray WithCrLfBreaks(QByteArrayView text);
// Some byte is 128 or above.
bool HasEightBitBytes(QByteArrayView text);
