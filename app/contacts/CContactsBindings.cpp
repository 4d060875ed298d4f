/*
 * Keeps one address-book service for the whole program and adds windows to it in two stages. The
 * constructor takes over the contacts pane and the address menu, which last until destruction.
 * Bind adds the settings, the report page and the entry editors, which last until the next Bind.
 */
#include "app/contacts/CContactsBindings.h"

#include "calendar/views/forms/FContacts.h"
#include "contacts/forms/FAddress.h"
#include "contacts/forms/FEntryEditors.h"
#include "contacts/forms/FProgramContacts.h"
#include "foundation/CScopedBinding.h"
#include "shell/CPaneLayout.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/forms/FUiServices.h"

// Books comes first so that the address books are bound before the editors are built and stay
// bound until the editors are gone.
struct TContactsBindings::TBound {
    TBound(TAddressBookService& books, TEntryEditorContext context)
        : Books(&books), Editors(std::move(context), books.AddressBooks)
    {
    }
    TScopedBinding<SetAddressBooks> Books;
    TEntryEditorWindows Editors;
};

TContactsBindings::TContactsBindings(TFormUiServices* ui) : FUi(ui)
{
    if (!ui)
        return;
    // The earlier factory is kept so that the new one can pass other sections on and the
    // destructor can put it back.
    FOtherPanes = ui->CreatePane.Function();
    ui->CreatePane = [this](int section, TFrmApp& frame) -> QWidget* {
        if (section == ssContacts)
            return CreateAddressWindow(frame);
        return FOtherPanes ? FOtherPanes(section, frame) : nullptr;
    };
    ui->ShowAddressMenu = [this](const QString& address, const QPoint& global) {
        if (TfrmAddress* window = Window())
            window->ShowPopupLists(address, global);
    };
}

TContactsBindings::~TContactsBindings()
{
    if (FUi) {
        FUi->CreatePane = std::move(FOtherPanes);
        FUi->ShowAddressMenu = nullptr;
    }
    Bind(nullptr);
    // The QPointer is null if the window's parent has already deleted it, and deleting null does
    // nothing.
    delete FWindow.data();
}

void TContactsBindings::AddServices(TShellServices& services) { services.AddressBooks = &Books; }

// The static cast holds because CreateAddressWindow is the one place that sets FWindow.
TfrmAddress* TContactsBindings::Window() const { return static_cast<TfrmAddress*>(FWindow.data()); }

TEntryEditorWindows* TContactsBindings::Editors() const { return FBound ? &FBound->Editors : nullptr; }

QWidget* TContactsBindings::CreateAddressWindow(TFrmApp& frame)
{
    TfrmAddress* window = MakeAddressWindow(Books, frame);
    window->CardGridAddress = TFrmContacts::CardGridAddress;
    FWindow = window;
    return window;
}

void TContactsBindings::Bind(TFrmMain* main)
{
    // The editors close while the books still have the old bind's settings and editor.
    if (FBound)
        FBound->Editors.CloseAll();
    FBound.reset();
    Books.Editor = nullptr;
    Books.Settings = nullptr;
    Books.ShowReportPage = nullptr;
    if (!main)
        return;
    // Read at each use, so an options change counts at once.
    Books.Settings = [main] { return AddressBookSettingsOf(*main); };
    Books.ShowReportPage = ShowAddressReportPage;
    TEntryEditorContext context = ProgramEntryEditorContext(*main, [this] { return Window(); });
    FBound = std::make_unique<TBound>(Books, std::move(context));
    // Only with windows: headless runs add entries without asking.
    if (FUi)
        Books.Editor = &FBound->Editors;
}
