/*
 * Lets the shell reach the contact cards through one shared slot, without including the code that
 * implements them.
 */
#include "shell/IContactCards.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IContactCards> GContactCardsSlot("IContactCards");
}

IContactCards* ContactCards() { return GContactCardsSlot.Get(); }

IContactCards* SetContactCards(IContactCards* cards) { return GContactCardsSlot.Set(cards); }
