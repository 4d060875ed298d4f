// The address books bound as the program uses them: one service made before
// the load sequence, the controller's address-book store and the books every
// lower layer looks addresses up in; the address report in an information
// window.
#pragma once
#include "app/IBindingUnit.h"
#include "contacts/CAddressBookService.h"

#include <memory>

class TContactsBindings final : public IBindingUnit {
public:
    TContactsBindings();
    ~TContactsBindings() override;
    TContactsBindings(const TContactsBindings&) = delete;
    TContactsBindings& operator=(const TContactsBindings&) = delete;

    TAddressBookService Books;

    void AddServices(TShellServices& services) override;
    void Bind(TFrmMain* main) override;

private:
    struct TBound;
    std::unique_ptr<TBound> FBound;
};
