/*
 * Connects the address window, the contact editors and the report page to the running program.
 * Template names, the drop setting and the focus setting go through callbacks that read the
 * controller at the time of the call, so later changes count, while the folder paths are set once,
 * when the window or context is made. Those callbacks hold main by reference, so it must outlive
 * them.
 */
#include "contacts/forms/FProgramContacts.h"

#include "contacts/CContactHTML.h"
#include "contacts/forms/FAddress.h"
#include "contacts/forms/FFavouriteMenus.h"
#include "foundation/FOpenFiles.h"
#include "shell/CInternalCommand.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FEditKeys.h"
#include "shell/forms/FInfo.h"
#include "shell/forms/FPopupView.h"

#include <QTreeView>

TAddressBookSettings AddressBookSettingsOf(const TFrmMain& main)
{
    return TAddressBookSettings{main.AddressFolder, main.Settings.Program.ContactLookupFields};
}

TfrmAddress* MakeAddressWindow(TAddressBookService& books, TFrmApp& frame)
{
    TFrmMain& main = frame.Main();
    auto* window = new TfrmAddress(books, main.Settings.Program, main.Settings.Skin);
    window->IconFolder = main.DataFolder + QStringLiteral("Icons/");
    window->AddressFolder = main.AddressFolder;
    window->TemplateNames = [&main] { return main.Services().Templates->TemplateNames(); };
    window->ForwardDroppedMessages = [&main] { return main.Settings.DragAndDrop.Forward; };
    FollowMouseFocus(window->AddressTree, [&main] { return main.Settings.Program.ActiveFocus; });
    WireFavouriteMenus(frame, books.AddressBooks);
    return window;
}

TEntryEditorContext ProgramEntryEditorContext(TFrmMain& main, std::function<TfrmAddress*()> window)
{
    TEntryEditorContext context;
    context.IconFolder = main.DataFolder + QStringLiteral("Icons/");
    context.TemplateNames = [&main] { return main.Services().Templates->TemplateNames(); };
    // window is asked anew at each call because the address window may be gone by then: the editor
    // gets an empty pixmap here and index 0 from AddImage, and OnStored does nothing.
    context.Image = [window](int index) { return window() ? window()->Image(index) : QPixmap(); };
    context.AddImage = [window](const QPixmap& image) { return window() ? window()->AddImage(image) : 0; };
    context.OnStored = [window](TAddressItem& entry) {
        if (TfrmAddress* address = window())
            address->SetItemIcon(entry);
    };
    context.NewMessageTo = [](const QString& address) {
        if (ICommandTargets* targets = CommandTargets())
            targets->btnSendClick(QString(), address.mid(address.indexOf(u':') + 1));
    };
    context.OpenLink = [](const QString& link) { ShellOpenFile(link); };
    context.ContactToHTML = [](const TAddressItem& entry) { return ContactToHTML(&entry, false); };
    return context;
}

void ShowAddressReportPage(const QString& html)
{
    auto* info = new TFrmInfo;
    info->OnHotSpotClick = [](const QString& link) { HandleInternalLink(link); };
    info->HTML->setHtml(html);
    info->show();
}
