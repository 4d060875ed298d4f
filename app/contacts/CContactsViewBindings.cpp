/*
 * Shows the contacts view over the address books given at construction or, failing that, those of
 * the main form's services. If neither yields any, Bind ends with no cards and no routes, as for a
 * null main form.
 */
#include "app/contacts/CContactsViewBindings.h"

#include "contacts/CAddressBookService.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"

TContactsViewBindings::TContactsViewBindings(TFormUiServices& ui, TAddressBookService* books)
    : TContactsScreen(ui), FGivenBooks(books)
{
}

TContactsViewBindings::~TContactsViewBindings()
{
    Bind(nullptr);
}

TAddressBookService* TContactsViewBindings::BooksOf(TFrmMain& main) const
{
    // The cast gives null if the store is missing or of another class.
    return FGivenBooks ? FGivenBooks : dynamic_cast<TAddressBookService*>(main.Services().AddressBooks);
}

void TContactsViewBindings::Bind(TFrmMain* main)
{
    FRoutes.reset();
    FCards.reset();
    TAddressBookService* books = main ? BooksOf(*main) : nullptr;
    SetBooks(main, books);
    if (!books)
        return;
    FCards.emplace(this);
    FRoutes.emplace(main->Commands(), *books, [this] { DisplayContacts(); });
}
