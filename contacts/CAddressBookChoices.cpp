/*
 * Downcasts the store to reach its book list, then appends each book's name and group paths in
 * book order, without clearing either list.
 */
#include "contacts/CAddressBookChoices.h"

#include "contacts/CAddressBook.h"
#include "contacts/CAddressBookService.h"

void AddAddressBookChoices(const IAddressBookStore* store, QStringList& books, QStringList& groups)
{
    const auto* service = dynamic_cast<const TAddressBookService*>(store);
    if (!service)
        return;
    for (const TAddressBook* book : service->AddressBooks.Books) {
        books << book->Name;
        book->CollectGroupNames(groups, true);
    }
}
