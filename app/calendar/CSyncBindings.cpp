#include "app/calendar/CSyncBindings.h"

#include "app/calendar/CCalendarBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "contacts/CAddressBookService.h"
#include "exchange/CSyncDevices.h"
#include "exchange/forms/FSyncDialog.h"
#include "foundation/FProcs.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FUiServices.h"

#include <QDir>

namespace {

// Each top-level local folder as a folder of notes, named as the tree names its subfolders.
bool ExportLocalMail(TFrmMain* main, const QString& folder)
{
    IMailStore* store = main ? main->MailStore() : nullptr;
    if (!store)
        return false;
    bool ok = true;
    for (TtwMailbox* mailbox : std::as_const(store->LocalTree().Mailboxes)) {
        if (mailbox->Special || mailbox->Virtual)
            continue;
        QString name = QStringLiteral("[") + mailbox->Name + u']';
        CleanFileName(name);
        const QString target = QDir(folder).filePath(name);
        ok = QDir().mkpath(target) && mailbox->ExportSummaryTree(target) && ok;
    }
    return ok;
}

TAddressBookService* BookService(TFrmMain* main)
{
    return main ? dynamic_cast<TAddressBookService*>(main->Services().AddressBooks) : nullptr;
}

} // namespace

TSyncBindings::TSyncBindings(TFormUiServices& ui, TCalendarBindings& calendar,
                             ISyncDialogs* dialogs)
    : FUi(ui), FCalendar(calendar)
{
    if (!dialogs) {
        FOwnDialogs = std::make_unique<TSyncFormsDialogs>([&ui]() -> QWidget* { return ui.Frame(); });
        dialogs = FOwnDialogs.get();
    }
    TSyncSources sources;
    sources.Settings = [this]() -> TSyncSettings* { return FMain ? &FMain->Settings.Sync : nullptr; };
    sources.Calendar = [this]() -> TFrmCalendarDB* { return FMain ? &FCalendar.CalendarDB() : nullptr; };
    sources.CalendarFolder = [this] { return FMain ? FMain->CalendarFolder : QString(); };
    sources.ShownBook = [this]() -> TAddressBook* {
        TAddressBookService* books = BookService(FMain);
        return books ? books->CurrentBook : nullptr;
    };
    sources.Books = [this]() -> const TAddressBooks* {
        TAddressBookService* books = BookService(FMain);
        return books ? &books->AddressBooks : nullptr;
    };
    sources.ExportMail = [this](const QString& folder) { return ExportLocalMail(FMain, folder); };
    FDevices = std::make_unique<TSyncDevices>(std::move(sources), dialogs);
}

TSyncBindings::~TSyncBindings()
{
    Bind(nullptr);
}

void TSyncBindings::AddServices(TShellServices& services)
{
    services.SyncDevices = FDevices.get();
}

void TSyncBindings::Bind(TFrmMain* main)
{
    FRoutes.reset();
    FMain = main;
    FCalendar.SetSyncTarget(main ? std::function<bool(TSyncTarget, QString*)>(
                                       [devices = FDevices.get()](TSyncTarget target, QString* path) {
                                           return devices->SyncTargetPresent(target == TSyncTarget::Calendar ? 0 : 1,
                                                                             path);
                                       })
                                 : std::function<bool(TSyncTarget, QString*)>());
    if (!main)
        return;
    FRoutes.emplace(main->Commands(), *FDevices);
}
