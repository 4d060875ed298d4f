#include "mail/model/CIndexText.h"

#include "mail/model/CIndexValues.h"

TIndexText::TIndexText(const QString& text)
{
    if (text.isEmpty())
        return;
    // Tag, length and the characters: an ASCII text in one allocation.
    FBytes.reserve(text.size() + 5);
    AppendTextValue(FBytes, text);
    FSize = FBytes.size();
}

TIndexText::TIndexText(const QByteArray& index, qsizetype start, qsizetype size)
    : FBytes(index), FStart(start), FSize(size)
{
}

TIndexText TIndexText::FromAscii(QByteArrayView ascii)
{
    TIndexText text;
    if (ascii.isEmpty())
        return text;
    text.FBytes.reserve(ascii.size() + 5);
    AppendAsciiValue(text.FBytes, ascii);
    text.FSize = text.FBytes.size();
    return text;
}

QString TIndexText::Text() const
{
    if (FSize == 0)
        return QString();
    TIndexValueReader r(FBytes.constData() + FStart, FSize);
    return r.ReadText();
}

bool TIndexText::isEmpty() const
{
    // An empty value is its tag and length alone: five bytes at most.
    return FSize <= 5 && Text().isEmpty();
}
