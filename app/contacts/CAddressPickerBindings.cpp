/*
 * Offers the insert-address window as the program's address picker while a main form is bound; the
 * selection flag lives here, so it is kept between openings.
 */
#include "app/contacts/CAddressPickerBindings.h"

#include "app/contacts/CContactsBindings.h"
#include "contacts/forms/FInsertAddress.h"

void TAddressPickerBindings::Bind(TFrmMain* main)
{
    FBinding.reset();
    if (main)
        FBinding.emplace(this);
}

void TAddressPickerBindings::ShowAddressPicker(QWidget* owner, QPlainTextEdit* memo, QWidget* control)
{
    static_cast<void>(owner);
    TFrmInsertAddress::OpenForMemo(FContacts.Books.AddressBooks, memo, control, &FUseWindowsSelection);
}
