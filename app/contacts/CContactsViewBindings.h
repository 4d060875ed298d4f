// The contacts view (calendar/views/forms/FContactsScreen.h) over the
// controller's address books, bound as the program's IContactCards with
// "Show Contacts..." and "New Contact..." routed.
#pragma once
#include "app/IBindingUnit.h"
#include "calendar/views/forms/FContactsScreen.h"
#include "contacts/CContactsRoutes.h"
#include "foundation/CScopedBinding.h"

#include <optional>

class TContactsViewBindings final : public TContactsScreen, public IBindingUnit {
public:
    // The books are the controller's address-book service unless given.
    explicit TContactsViewBindings(TFormUiServices& ui, TAddressBookService* books = nullptr);
    ~TContactsViewBindings() override;

    void Bind(TFrmMain* main) override;

private:
    TAddressBookService* BooksOf(TFrmMain& main) const;

    TAddressBookService* FGivenBooks;
    std::optional<TScopedBinding<SetContactCards>> FCards;
    std::optional<TContactsRoutes> FRoutes;
};
