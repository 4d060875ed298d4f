// The contacts' "Insert Addresses" window as the picker the automation's
// address completion opens for a memo (the event editors' contacts box).
#pragma once
#include "app/IBindingUnit.h"
#include "foundation/CScopedBinding.h"
#include "shell/IAddressPicker.h"

#include <optional>

class TContactsBindings;

class TAddressPickerBindings final : public IBindingUnit, public IAddressPicker {
public:
    explicit TAddressPickerBindings(TContactsBindings& contacts) : FContacts(contacts) {}

    void Bind(TFrmMain* main) override;
    void ShowAddressPicker(QWidget* owner, QPlainTextEdit* memo, QWidget* control) override;

private:
    TContactsBindings& FContacts;
    bool FUseWindowsSelection = false;
    std::optional<TScopedBinding<SetAddressPicker>> FBinding;
};
