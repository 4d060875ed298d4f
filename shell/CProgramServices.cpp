#include "shell/CProgramServices.h"

#include "foundation/CDataPaths.h"
#include "foundation/CDateTime.h"
#include "platform/CInstanceChannel.h"
#include "shell/CDefaultClient.h"
#include "shell/CInstanceCommand.h"
#include "shell/CUpdateCheck.h"
#include "shell/CWebFileInfo.h"
#include "shell/FMain.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

constexpr int kHandOverTimeoutMs = 60000;

// The default data folder, not the one a profile switch picks later: a start
// with another home on another display is another user's session.
QString ProgramInstanceName()
{
    return InstanceChannel::DefaultInstanceName(DataPaths::GetDefaultDataFolder());
}

} // namespace

TDesktopProgramServices::TDesktopProgramServices()
    : Info(std::make_unique<TWebFileInfo>())
{
    SetUpWebFileInfo(*Info);
    CompleteUpdateHomeURL(*Info);
}

TDesktopProgramServices::~TDesktopProgramServices() = default;

bool TDesktopProgramServices::IsFirstInstance()
{
    return ::IsFirstInstance(ProgramInstanceName(), DataPaths::GetDefaultDataFolder());
}

void TDesktopProgramServices::ReleaseInstance()
{
    ReleaseInstanceMutex();
}

bool TDesktopProgramServices::SendToRunningInstance(const QStringList& arguments, QString* why)
{
    // The running program answers from its event loop, which a busy machine
    // or a long step of its own can hold for many seconds; one that is
    // stopped or gone is given up at once.
    return InstanceChannel::SendInstanceCommand(ProgramInstanceName(), BuildInstanceCommand(arguments),
                                                kHandOverTimeoutMs, why);
}

bool TDesktopProgramServices::RestartProgram(const QStringList& arguments)
{
    ReleaseInstanceMutex();
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments)) {
        ::IsFirstInstance(ProgramInstanceName(), DataPaths::GetDefaultDataFolder());
        return false;
    }
    // Queued: at start-up the event loop has not begun yet.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return true;
}

bool TDesktopProgramServices::IsDefaultMailer()
{
    return ::IsDefaultMailer();
}

bool TDesktopProgramServices::RegisterDefaultMailer(bool silent)
{
    return ::RegisterDefaultMailer(silent);
}

bool TDesktopProgramServices::RegisterDefaultNewsReader(bool)
{
    return ::RegisterDefaultNewsReader();
}

bool TDesktopProgramServices::RegisterEmlAssociation(bool silent)
{
    return ::RegisterEmlAssociation(silent);
}

void TDesktopProgramServices::CheckForUpdate(bool silent)
{
    TFrmMain* main = FrmMain();
    if (!main)
        return;
    CheckForUpdateCommand(*Info, main->Settings.Program, silent, DateTimeUtil::DatePart(DateTimeUtil::Date()));
}
