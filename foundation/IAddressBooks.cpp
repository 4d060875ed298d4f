#include "foundation/IAddressBooks.h"

#include <utility>

namespace {
IAddressBooks* gAddressBooks = nullptr;
}

IAddressBooks* AddressBooks() { return gAddressBooks; }

IAddressBooks* SetAddressBooks(IAddressBooks* books) { return std::exchange(gAddressBooks, books); }
