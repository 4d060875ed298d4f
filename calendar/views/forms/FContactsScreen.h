// The contacts view of the frame: "Show Contacts..." (Shift+F5, the Address
// Book button, "menu/addressbook") and the folder tree's "Contacts" make the
// pane once per visit, dock it into PnlMainContacts and switch to view 10;
// leaving the view closes and forgets it. The preview shows the contact's
// card through the frame's pop-up host, as does the quick-search box's
// "/about" command.
#pragma once
#include "shell/IContactCards.h"

#include <QObject>
#include <QPointer>

class TAddressItem;
class TAddressBookService;
class TFormUiServices;
class TFrmContacts;
class TFrmMain;
class QPrinter;
class QWidget;

class TContactsScreen : public QObject, public IContactCards {
public:
    explicit TContactsScreen(TFormUiServices& ui);
    ~TContactsScreen() override;

    // TFrmApp.DisplayContacts.
    void DisplayContacts();
    TFrmContacts* Pane() const;
    // The pane's card grid on the printer; false without a pane.
    bool PrintCards(QPrinter& printer);
    // The quick-search box's "/about": a contact by address, nick or name.
    QStringList ContactCardLines(const QString& text) override;

protected:
    // The pane closes; the view shows the books only over a controller.
    void SetBooks(TFrmMain* main, TAddressBookService* books);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFrmContacts* MakePane(QWidget* host);
    // Drops the pane and its hold on the frame's quick-search box.
    void ForgetPane();
    void ShowContactPopupInfo(TAddressItem* entry, QWidget* host);

    TFormUiServices& FUi;
    TAddressBookService* FBooks = nullptr;
    TFrmMain* FMain = nullptr;
    QPointer<QWidget> FPane; // the TFrmContacts
};
