/*
 * Registers two menu commands on the given router; the new-contact handler captures books by
 * reference, so the service must outlive these routes.
 */
#include "contacts/CContactsRoutes.h"

#include "contacts/CAddressBookService.h"
#include "contacts/CAddressItem.h"

TContactsRoutes::TContactsRoutes(TCommandRouter& router, TAddressBookService& books, std::function<void()> display)
    : FRoutes(router, "contacts view")
{
    FRoutes.Add(TMenuCommand::OpenContacts, std::move(display));
    FRoutes.Add(TMenuCommand::NewContact, [&books] { books.AddItemWithEditor(new TAddressItem, nullptr, true); });
}
