/*
 * Keeps the one program-wide address-book binding in a slot that both functions below share.
 */
#include "foundation/IAddressBooks.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IAddressBooks> GAddressBooksSlot("IAddressBooks");
}

IAddressBooks* AddressBooks() { return GAddressBooksSlot.Get(); }

IAddressBooks* SetAddressBooks(IAddressBooks* books) { return GAddressBooksSlot.Set(books); }
