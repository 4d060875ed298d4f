/*
 * Sets one function on the composer unit's ComposerMade slot, which wires each new compose window:
 * its recipient buttons open the insert-address pop-up and its favourites menu is filled from the
 * same books. Unbinding clears the slot and closes an open pop-up. Windows wired earlier keep
 * their connections, but without a main form their clicks do nothing.
 */
#include "app/contacts/CInsertAddressBindings.h"

#include "app/compose/CComposeBindings.h"
#include "app/contacts/CContactsBindings.h"
#include "compose/forms/FCompose.h"
#include "contacts/forms/FFavouriteMenu.h"
#include "contacts/forms/FInsertAddress.h"
#include "shell/FMain.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

TInsertAddressBindings::~TInsertAddressBindings()
{
    Bind(nullptr);
}

void TInsertAddressBindings::Bind(TFrmMain* main)
{
    FMain = main;
    if (!main) {
        FCompose.ComposerMade.Set(nullptr);
        if (TFrmInsertAddress* popup = TFrmInsertAddress::Instance())
            popup->close();
        return;
    }
    FCompose.ComposerMade.Set([this](TFrmCompose& window) { WireButtons(window); });
}

// The window is the context of the click connections, so they end with it and the captured
// reference is not used afterwards.
void TInsertAddressBindings::WireButtons(TFrmCompose& window)
{
    // The composer's own click puts the focus into the button's field first.
    for (QPushButton* button : {window.BtnTo, window.BtnCC, window.BtnBcc})
        if (button)
            QObject::connect(button, &QPushButton::clicked, &window,
                             [this, &window, button] { OpenPopup(window, button); });
    window.InitFavourites = [this](QMenu& menu, QTextEdit* body) {
        // The body may be destroyed before an entry is chosen; the guarded pointer is then null
        // instead of dangling.
        FillFavouriteMenu(menu, FContacts.Books.AddressBooks, [guarded = QPointer<QTextEdit>(body)](const TAddressItem& entry) {
            InsertFavourite(guarded, entry);
        });
    };
}

void TInsertAddressBindings::OpenPopup(TFrmCompose& window, QPushButton* button)
{
    if (!FMain)
        return;
    TProgramSettings& program = FMain->Settings.Program;
    TFrmInsertAddress::Open(FContacts.Books.AddressBooks, program.SortAddress,
                            TInsertTarget::ComposerFields({window.MemoTo, window.MemoCc, window.MemoBcc}), button,
                            FMain->PositionFile(), &program.UseWindowsSelection);
}
