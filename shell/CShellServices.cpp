#include "shell/CShellServices.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

TShellServices::TShellServices()
{
    // One object serves each slot; every assignment converts it to a different base class, so the
    // pointer values may differ.
    TAbsentServices& a = TAbsentServices::Instance();
    Filters = &a;
    JunkMail = &a;
    OnlineFolders = &a;
    MailCheck = &a;
    SendQueue = &a;
    Templates = &a;
    AddressBooks = &a;
    Calendar = &a;
    Events = &a;
    Scripts = &a;
    TextLists = &a;
    SaveAll = &a;
    Imports = &a;
    SyncDevices = &a;
    Instance = &a;
    Restart = &a;
    Registration = &a;
    UpdateCheck = &a;
}

QStringList TShellServices::AbsentServices() const
{
    const std::pair<const char*, bool> bound[] = {
        {"IFilterLists", IsBound(Filters)},
        {"IJunkMail", IsBound(JunkMail)},
        {"IOnlineFolders", IsBound(OnlineFolders)},
        {"IMailCheck", IsBound(MailCheck)},
        {"ISendQueue", IsBound(SendQueue)},
        {"ITemplates", IsBound(Templates)},
        {"IAddressBookStore", IsBound(AddressBooks)},
        {"ICalendarData", IsBound(Calendar)},
        {"IEvents", IsBound(Events)},
        {"IScripts", IsBound(Scripts)},
        {"ITextLists", IsBound(TextLists)},
        {"ISaveAll", IsBound(SaveAll)},
        {"IImports", IsBound(Imports)},
        {"ISyncDevices", IsBound(SyncDevices)},
        {"ISingleInstance", IsBound(Instance)},
        {"IRestart", IsBound(Restart)},
        {"IRegistration", IsBound(Registration)},
        {"IUpdateCheck", IsBound(UpdateCheck)},
    };
    QStringList absent;
    for (const auto& [name, isBound] : bound)
        if (!isBound)
            absent.append(QLatin1String(name));
    return absent;
}

TAbsentServices& TAbsentServices::Instance()
{
    // Built on first use, so a TShellServices created during static initialisation also finds it
    // ready.
    static TAbsentServices services;
    return services;
}

namespace {

void FinishOnEventLoop(std::function<void()> finished)
{
    // Queued, the callback runs only after the caller has returned to the event loop; an empty one
    // is dropped instead of posted.
    if (finished)
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(finished), Qt::QueuedConnection);
}

} // namespace

void TAbsentServices::CheckAllMail(std::function<void()> finished) { FinishOnEventLoop(std::move(finished)); }

void TAbsentServices::SendQueued(bool, std::function<void()> finished) { FinishOnEventLoop(std::move(finished)); }
