/*
 * Looks short texts up through a key that borrows the caller's bytes, and copies them only on a
 * miss.
 */
#include "automation/CScriptTokenTexts.h"

QByteArray TScriptTokenTexts::Take(const char* data, qsizetype size)
{
    if (size > kLongest)
        return QByteArray(data, size);
    const auto found = FTexts.constFind(QByteArray::fromRawData(data, size));
    if (found != FTexts.constEnd())
        return *found;
    QByteArray text(data, size);
    if (FTexts.size() < kMost)
        FTexts.insert(text);
    return text;
}
