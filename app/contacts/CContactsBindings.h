// The address books bound as the program uses them: one service made before
// the load sequence, the controller's address-book store and the books every
// lower layer looks addresses up in; the address report in an information
// window; with the window services, the "Addresses" window in the side bars'
// contacts section and the contact editor windows.
#pragma once
#include "app/IBindingUnit.h"
#include "contacts/CAddressBookService.h"

#include <QPointer>
#include <functional>
#include <memory>

class QWidget;
class TEntryEditorWindows;
class TFormUiServices;
class TFrmApp;
class TfrmAddress;

class TContactsBindings final : public IBindingUnit {
public:
    // Without window services: the books alone.
    explicit TContactsBindings(TFormUiServices* ui = nullptr);
    ~TContactsBindings() override;
    TContactsBindings(const TContactsBindings&) = delete;
    TContactsBindings& operator=(const TContactsBindings&) = delete;

    TAddressBookService Books;

    void AddServices(TShellServices& services) override;
    void Bind(TFrmMain* main) override;

    // The address window, once the frame made it.
    TfrmAddress* Window() const;
    TEntryEditorWindows* Editors() const;

private:
    struct TBound;
    QWidget* CreateAddressWindow(TFrmApp& frame);

    TFormUiServices* FUi;
    std::function<QWidget*(int, TFrmApp&)> FOtherPanes;
    QPointer<QWidget> FWindow; // the TfrmAddress
    std::unique_ptr<TBound> FBound;
};
