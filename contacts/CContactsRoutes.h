// The contacts' menu commands: "Show Contacts..." (Shift+F5, the Address
// Book button, the folder tree's "Contacts") and "New Contact...".
#pragma once
#include "shell/CCommandRouter.h"

#include <functional>

class TAddressBookService;

class TContactsRoutes {
public:
    // display: shows the contacts view; a new contact goes into the shown book.
    TContactsRoutes(TCommandRouter& router, TAddressBookService& books, std::function<void()> display);

private:
    TCommandRoutes FRoutes;
};
