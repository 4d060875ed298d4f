#include "shell/IContactCards.h"

#include <utility>

namespace {

IContactCards* GCards = nullptr;

} // namespace

IContactCards* ContactCards()
{
    return GCards;
}

IContactCards* SetContactCards(IContactCards* cards)
{
    return std::exchange(GCards, cards);
}
