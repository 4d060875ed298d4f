#include "app/contacts/CContactsBindings.h"

#include "calendar/views/forms/FContacts.h"
#include "calendar/views/forms/FvdContactGrid.h"
#include "contacts/CContactHTML.h"
#include "contacts/forms/FAddress.h"
#include "contacts/forms/FEntryEditors.h"
#include "contacts/forms/FFavouriteMenus.h"
#include "foundation/CScopedBinding.h"
#include "foundation/FOpenFiles.h"
#include "shell/CInternalCommand.h"
#include "shell/CPaneLayout.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FEditKeys.h"
#include "shell/forms/FInfo.h"
#include "shell/forms/FPopupView.h"
#include "shell/forms/FUiServices.h"

#include <QTreeView>

struct TContactsBindings::TBound {
    TBound(TAddressBookService& books, TEntryEditorContext context)
        : Books(&books), Editors(std::move(context), books.AddressBooks)
    {
    }
    TScopedBinding<SetAddressBooks> Books;
    TEntryEditorWindows Editors;
};

namespace {

// A control of the contacts pane's card grid answers with the selected card.
std::optional<QString> CardGridAddress(const QWidget* focus)
{
    const QWidget* w = focus;
    while (w && !dynamic_cast<const TvdContactGrid*>(w))
        w = w->parentWidget();
    while (w && !dynamic_cast<const TFrmContacts*>(w))
        w = w->parentWidget();
    if (const auto* pane = dynamic_cast<const TFrmContacts*>(w))
        return pane->SelectedCardAddress();
    return std::nullopt;
}

} // namespace

TContactsBindings::TContactsBindings(TFormUiServices* ui) : FUi(ui)
{
    if (!ui)
        return;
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
    delete FWindow.data();
}

void TContactsBindings::AddServices(TShellServices& services) { services.AddressBooks = &Books; }

TfrmAddress* TContactsBindings::Window() const { return static_cast<TfrmAddress*>(FWindow.data()); }

TEntryEditorWindows* TContactsBindings::Editors() const { return FBound ? &FBound->Editors : nullptr; }

QWidget* TContactsBindings::CreateAddressWindow(TFrmApp& frame)
{
    TFrmMain& main = frame.Main();
    auto* window = new TfrmAddress(Books, main.Settings.Program, main.Settings.Skin);
    window->IconFolder = main.DataFolder + QStringLiteral("Icons/");
    window->AddressFolder = main.AddressFolder;
    window->TemplateNames = [&main] { return main.Services().Templates->TemplateNames(); };
    window->ForwardDroppedMessages = [&main] { return main.Settings.DragAndDrop.Forward; };
    window->CardGridAddress = CardGridAddress;
    FWindow = window;
    FollowMouseFocus(window->AddressTree, [&main] { return main.Settings.Program.ActiveFocus; });
    WireFavouriteMenus(frame, Books.AddressBooks);
    return window;
}

void TContactsBindings::Bind(TFrmMain* main)
{
    if (FBound)
        FBound->Editors.CloseAll();
    FBound.reset();
    Books.Editor = nullptr;
    Books.Settings = nullptr;
    Books.ShowReportPage = nullptr;
    if (!main)
        return;
    // Read at each use, so an options change counts at once.
    Books.Settings = [main] { return TAddressBookSettings{main->AddressFolder, main->Settings.Program.ContactLookupFields}; };
    Books.ShowReportPage = [](const QString& html) {
        auto* info = new TFrmInfo;
        info->OnHotSpotClick = [](const QString& link) { HandleInternalLink(link); };
        info->HTML->setHtml(html);
        info->show();
    };
    TEntryEditorContext context;
    context.IconFolder = main->DataFolder + QStringLiteral("Icons/");
    context.TemplateNames = [main] { return main->Services().Templates->TemplateNames(); };
    context.Image = [this](int index) { return Window() ? Window()->Image(index) : QPixmap(); };
    context.AddImage = [this](const QPixmap& image) { return Window() ? Window()->AddImage(image) : 0; };
    context.OnStored = [this](TAddressItem& entry) {
        if (TfrmAddress* window = Window())
            window->SetItemIcon(entry);
    };
    context.NewMessageTo = [](const QString& address) {
        if (ICommandTargets* targets = CommandTargets())
            targets->btnSendClick(QString(), address.mid(address.indexOf(u':') + 1));
    };
    context.OpenLink = [](const QString& link) { ShellOpenFile(link); };
    context.ContactToHTML = [](const TAddressItem& entry) { return ContactToHTML(&entry, false); };
    FBound = std::make_unique<TBound>(Books, std::move(context));
    // Only with windows: headless runs add entries without asking.
    if (FUi)
        Books.Editor = &FBound->Editors;
}
