// The contacts view of the frame: "Show Contacts..." (Shift+F5, the Address
// Book button, "menu/addressbook") and the folder tree's "Contacts" make the
// pane once per visit, dock it into PnlMainContacts and switch to view 10;
// leaving the view closes and forgets it. The preview shows the contact's
// card through the frame's pop-up host, as does the quick-search box's
// "/about" command.
#pragma once
#include "app/IBindingUnit.h"
#include "foundation/CScopedBinding.h"
#include "contacts/CContactsRoutes.h"
#include "shell/IContactCards.h"

#include <QObject>
#include <QPointer>
#include <optional>

class TAddressItem;
class TAddressBookService;
class TFormUiServices;
class TFrmContacts;
class QPrinter;
class QWidget;

class TContactsViewBindings final : public QObject, public IBindingUnit, public IContactCards {
public:
    // The books are the controller's address-book service unless given.
    explicit TContactsViewBindings(TFormUiServices& ui, TAddressBookService* books = nullptr);
    ~TContactsViewBindings() override;

    void Bind(TFrmMain* main) override;
    // TFrmApp.DisplayContacts.
    void DisplayContacts();
    TFrmContacts* Pane() const;
    // The pane's card grid on the printer; false without a pane.
    bool PrintCards(QPrinter& printer);
    // The quick-search box's "/about": a contact by address, nick or name.
    QStringList ContactCardLines(const QString& text) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFrmContacts* MakePane(QWidget* host);
    // Drops the pane and its hold on the frame's quick-search box.
    void ForgetPane();
    void ShowContactPopupInfo(TAddressItem* entry, QWidget* host);

    TFormUiServices& FUi;
    TAddressBookService* FGivenBooks;
    TAddressBookService* FBooks = nullptr;
    TFrmMain* FMain = nullptr;
    QPointer<QWidget> FPane; // the TFrmContacts
    std::optional<TScopedBinding<SetContactCards>> FCards;
    std::optional<TContactsRoutes> FRoutes;
};
