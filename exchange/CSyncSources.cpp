/*
 * Gives the device syncs their view of the running program as a set of callbacks, so nothing is
 * read until a sync asks. Each callback looks up the main window again and yields null, an empty
 * string or false when there is none. The mail callback writes the local folders to disk instead
 * of handing out an object.
 */
#include "exchange/CSyncSources.h"

#include "calendar/model/CFrmCalendarDB.h"
#include "contacts/CAddressBookService.h"
#include "foundation/FProcs.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"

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
        // The earlier result stands last, so one failed folder makes the whole export false but
        // the folders after it are still written.
        ok = QDir().mkpath(target) && mailbox->ExportSummaryTree(target) && ok;
    }
    return ok;
}

TAddressBookService* BookService(TFrmMain* main)
{
    // The cast gives null when the service is of another type, which callers treat as having no
    // books.
    return main ? dynamic_cast<TAddressBookService*>(main->Services().AddressBooks) : nullptr;
}

} // namespace

TSyncSources ProgramSyncSources(std::function<TFrmMain*()> main, TFrmCalendarDB& calendar)
{
    TSyncSources sources;
    sources.Settings = [main]() -> TSyncSettings* { return main() ? &main()->Settings.Sync : nullptr; };
    // The calendar is held by reference and must outlive the sources.
    sources.Calendar = [main, &calendar]() -> TFrmCalendarDB* { return main() ? &calendar : nullptr; };
    sources.CalendarFolder = [main] { return main() ? main()->CalendarFolder : QString(); };
    sources.ShownBook = [main]() -> TAddressBook* {
        TAddressBookService* books = BookService(main());
        return books ? books->CurrentBook : nullptr;
    };
    sources.Books = [main]() -> const TAddressBooks* {
        TAddressBookService* books = BookService(main());
        return books ? &books->AddressBooks : nullptr;
    };
    sources.ExportMail = [main](const QString& folder) { return ExportLocalMail(main(), folder); };
    return sources;
}

bool SyncTargetPresent(TSyncDevices& devices, TSyncTarget target, QString* path)
{
    return devices.SyncTargetPresent(target == TSyncTarget::Calendar ? 0 : 1, path);
}
