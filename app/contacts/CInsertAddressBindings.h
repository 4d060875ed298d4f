// The "Insert Addresses" pop-up as the composer opens it: its To, CC and BCC
// buttons show the address books under the button, and what is chosen goes
// into the recipient field that has the focus, resolved as after typing. The
// body's "Insert VIP Contact" lists the favourites of the same books.
#pragma once
#include "app/IBindingUnit.h"

class QPushButton;
class TComposeBindings;
class TContactsBindings;
class TFrmCompose;

class TInsertAddressBindings final : public IBindingUnit {
public:
    TInsertAddressBindings(TContactsBindings& contacts, TComposeBindings& compose)
        : FContacts(contacts), FCompose(compose)
    {
    }
    ~TInsertAddressBindings() override;

    void Bind(TFrmMain* main) override;

private:
    void WireButtons(TFrmCompose& window);
    void OpenPopup(TFrmCompose& window, QPushButton* button);

    TContactsBindings& FContacts;
    TComposeBindings& FCompose;
    TFrmMain* FMain = nullptr;
};
