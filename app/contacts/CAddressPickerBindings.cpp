#include "app/contacts/CAddressPickerBindings.h"

#include "app/contacts/CContactsBindings.h"
#include "contacts/forms/FInsertAddress.h"

#include <QPlainTextEdit>

void TAddressPickerBindings::Bind(TFrmMain* main)
{
    FBinding.reset();
    if (main)
        FBinding.emplace(this);
}

void TAddressPickerBindings::ShowAddressPicker(QWidget* owner, QPlainTextEdit* memo, QWidget* control)
{
    static_cast<void>(owner);
    TInsertTarget target;
    target.Fields << memo;
    target.Composer = false;
    TFrmInsertAddress::Open(FContacts.Books.AddressBooks, 0, std::move(target), control ? control : memo, nullptr,
                            &FUseWindowsSelection);
}
