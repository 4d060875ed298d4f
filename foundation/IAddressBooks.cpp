#include "foundation/IAddressBooks.h"

namespace {
IAddressBooks* gAddressBooks = nullptr;
}

IAddressBooks* AddressBooks() { return gAddressBooks; }

void SetAddressBooks(IAddressBooks* books) { gAddressBooks = books; }
