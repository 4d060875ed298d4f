/*
 * Puts the contacts pane into the frame's contacts panel for the length of one visit and links it
 * to the books, the settings and the quick-search box. SetBooks supplies the controller and the
 * books; DisplayContacts then builds the pane through MakePane and switches the view. An event
 * filter on the panel closes the pane when the view is left, and ForgetPane drops the references,
 * so the next visit starts from a new pane.
 */
#include "calendar/views/forms/FContactsScreen.h"

#include "contacts/CAddressBookService.h"
#include "calendar/views/forms/FContacts.h"
#include "contacts/CContactHTML.h"
#include "contacts/forms/FAddress.h"
#include "shell/CSkinnedWindows.h"
#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FPopupInfo.h"
#include "shell/forms/FQuickSearchBox.h"
#include "shell/forms/FUiServices.h"

#include <QEvent>
#include <QLayout>

TContactsScreen::TContactsScreen(TFormUiServices& ui) : FUi(ui) {}

TContactsScreen::~TContactsScreen()
{
    SetBooks(nullptr, nullptr);
}

void TContactsScreen::SetBooks(TFrmMain* main, TAddressBookService* books)
{
    // The old pane closes before the new pointers are stored: its OnClosing hook writes the tree
    // width into the settings of the TFrmMain it was made with, so that object must still exist
    // here.
    if (FPane)
        FPane->close();
    ForgetPane();
    FMain = main;
    FBooks = books;
}

bool TContactsScreen::PrintCards(QPrinter& printer)
{
    TFrmContacts* pane = Pane();
    if (!pane)
        return false;
    pane->ContactGrid->PrintControl(printer);
    return true;
}

TFrmContacts* TContactsScreen::Pane() const
{
    // FPane is typed QWidget, yet MakePane is its only source, so the cast holds; a null FPane
    // gives null.
    return static_cast<TFrmContacts*>(FPane.data());
}

void TContactsScreen::DisplayContacts()
{
    TFrmApp* frame = FUi.Frame();
    if (!frame || !FMain || !FBooks)
        return;
    if (!FPane) {
        FPane = MakePane(frame->PnlMainContacts);
        // Runs again for each new pane; Qt moves a filter that is already installed instead of
        // adding it twice.
        frame->PnlMainContacts->installEventFilter(this);
    }
    frame->SetView(mvContacts);
    FPane->show();
}

TFrmContacts* TContactsScreen::MakePane(QWidget* host)
{
    TFrmMain& main = *FMain;
    auto* pane = new TFrmContacts(*FBooks, host);
    host->layout()->addWidget(pane);
    pane->ShowContactPopupInfo = [this](TAddressItem* entry, QWidget* at) { ShowContactPopupInfo(entry, at); };
    pane->HideContactPopupInfo = [this] {
        if (TFrmApp* frame = FUi.Frame())
            frame->PopupInfo().HidePopupInfo();
    };
    pane->NewContact = [books = FBooks](TAddressBook* book) {
        books->AddItemWithEditor(new TAddressItem, book, true);
    };
    pane->NewMessageTo = [](const QString& address) {
        if (ICommandTargets* targets = CommandTargets())
            targets->btnSendClick(QString(), address);
    };
    pane->ManageBooks = &TfrmAddress::BtnSetupClick;
    pane->OnClosing = [&main](int navSize) { main.Settings.Position.ContactsNavSize = navSize; };
    // The frame's quick-search box filters the cards and reloads them as its text settles.
    if (TQuickSearchBox* box = FUi.Frame() ? FUi.Frame()->QuickSearch : nullptr) {
        QPointer<TQuickSearchBox> guarded(box);
        // Commands such as "/about" must not filter the cards, so they count as no filter, as does
        // a box that is gone; " smith " filters by "smith".
        pane->Model().FilterText = [guarded] {
            return guarded && !guarded->State().IsCommand() ? guarded->State().Text.trimmed() : QString();
        };
        // The box can outlive the pane, so the hook holds a guarded pointer and does nothing once
        // the pane is gone.
        box->OnReloadContacts = [shown = QPointer<TFrmContacts>(pane)] {
            if (shown)
                shown->LoadContacts();
        };
    }
    pane->InitSkin(main.Settings.Skin);
    SkinnedWindows().Add(TSkinnedWindow::ContactsPane, pane, [pane](const TSkin& skin) { pane->InitSkin(skin); });
    pane->ApplySettings(main.Settings.Program.ContactsSort, main.Settings.Position.ContactsNavSize);
    pane->Init();
    return pane;
}

void TContactsScreen::ShowContactPopupInfo(TAddressItem* entry, QWidget* host)
{
    TFrmApp* frame = FUi.Frame();
    if (!frame || !entry)
        return;
    const QStringList lines = ContactToHTML(entry, false).split(u'\n');
    frame->PopupInfo().ShowPopupInfo(lines, host->mapToGlobal(QPoint(0, 0)), host, false, host->height(),
                                     host->width());
}

QStringList TContactsScreen::ContactCardLines(const QString& text)
{
    if (!FBooks)
        return {};
    // A lookup by e-mail comes first, then completion by the three name fields and last by e-mail;
    // the first hit ends the search, and no hit gives an empty list.
    TAddressItem* found = FBooks->GetItemByEmail(text, nullptr);
    for (const TCompletionField field : {TCompletionField::MainName, TCompletionField::SecondName,
                                         TCompletionField::ThirdName, TCompletionField::Email}) {
        if (found)
            break;
        QString typed = text; // Complete rewrites what it is given
        found = FBooks->Complete(field, typed, true, false);
    }
    return found ? ContactToHTML(found, false).split(u'\n') : QStringList();
}

bool TContactsScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the contacts view closes the pane; the next visit makes a new one.
    // (a frame hidden to the tray hides the panel too, but leaves it shown to the frame)
    if (event->type() == QEvent::Hide && FPane && watched == FPane->parentWidget() &&
        FPane->parentWidget()->isHidden()) {
        FPane->close();
        ForgetPane();
    }
    return QObject::eventFilter(watched, event);
}

void TContactsScreen::ForgetPane()
{
    if (FPane)
        if (TQuickSearchBox* box = FUi.Frame() ? FUi.Frame()->QuickSearch : nullptr)
            box->OnReloadContacts = nullptr;
    FPane = nullptr;
}
