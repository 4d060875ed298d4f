/*
 * Lets callers walk a response by index without checking its shape first: a missing item, or one
 * asked of a non-list, reads as null, empty text, 0 or false.
 */
#include "IMAPTokens.h"

#include <QIODevice>

TAnswerToken::~TAnswerToken() = default;

const TAnswerToken* TAnswerToken::Item(int) const
{
    return nullptr;
}

QByteArray TAnswerToken::ItemText(int index) const
{
    const TAnswerToken* item = Item(index);
    return item ? item->Text() : QByteArray();
}

qint64 TAnswerToken::ItemNumber(int index) const
{
    const TAnswerToken* item = Item(index);
    return item ? item->Number() : 0;
}

bool TAnswerToken::ItemIsList(int index) const
{
    const TAnswerToken* item = Item(index);
    return item && item->IsList();
}

const TAnswerToken* TTokenList::Item(int index) const
{
    return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

TTokenStorage::TTokenStorage(std::unique_ptr<QIODevice> stream)
    : TAnswerToken(kStream), FStream(std::move(stream))
{
}

// Defined here because deleting FStream needs the complete QIODevice, which the header only
// forward-declares.
TTokenStorage::~TTokenStorage() = default;
