#include "shell/CShellServices.h"

#include <QCoreApplication>
#include <QMetaObject>

TShellServices::TShellServices()
{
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
    Instance = &a;
    Restart = &a;
    Registration = &a;
    UpdateCheck = &a;
}

TAbsentServices& TAbsentServices::Instance()
{
    static TAbsentServices services;
    return services;
}

namespace {

void FinishOnEventLoop(std::function<void()> finished)
{
    if (finished)
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(finished), Qt::QueuedConnection);
}

} // namespace

void TAbsentServices::CheckAllMail(std::function<void()> finished) { FinishOnEventLoop(std::move(finished)); }

void TAbsentServices::SendQueued(bool, std::function<void()> finished) { FinishOnEventLoop(std::move(finished)); }
