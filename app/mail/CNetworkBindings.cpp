/*
 * Ties the network side to the controller in two stages. The mail check and the send queue live as
 * long as the unit, so their addresses can be handed out before there is a controller. What needs
 * the controller's network host sits in TBound, made anew at each binding and dropped at
 * unbinding.
 */
#include "app/mail/CNetworkBindings.h"

#include "foundation/CScopedBinding.h"
#include "mail/model/ITransferThread.h"
#include "mail/transport/CNetThread.h"
#include "mail/transport/CTransferThread.h"
#include "mail/transport/FCheckThread.h"
#include "mail/transport/FError.h"
#include "shell/CMainNetworkHost.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/IMessageFilters.h"

struct TNetworkBindings::TBound {
    explicit TBound(TMainNetworkHost& host)
        : Host(host), Errors(host), NetworkHost(&host), Tasks(&Errors), Transfers(&CreateNetThread), Files(&FileTransfers)
    {
        // The lambda keeps pointers to the host and to Errors, so the destructor takes it off the
        // host before Errors goes. Each thread deletes itself through deleteLater once finished.
        host.StartCheckThread = [&host, errors = &Errors](TtwAccount& account, int startDelay, int taskSlot) {
            auto* thread = new TCheckThread(account, startDelay, taskSlot, host, errors, MessageFilters());
            thread->OnFinished = [thread] { thread->deleteLater(); };
            thread->start(QThread::LowestPriority);
        };
    }
    ~TBound() { Host.StartCheckThread = nullptr; }

    TMainNetworkHost& Host;
    TFrmErrors Errors;
    TScopedBinding<SetNetworkHost> NetworkHost;
    TScopedBinding<SetProgressTasks> Tasks;
    TScopedBinding<SetTransferThreadFactory> Transfers;
    // The controller's FTP_Put, FTP_Get and HTTP_Get, as the shared calendars use them.
    TFileTransfers FileTransfers;
    TScopedBinding<SetFileTransfers> Files;
};

TNetworkBindings::TNetworkBindings() = default;

TNetworkBindings::~TNetworkBindings() { Bind(nullptr); }

void TNetworkBindings::AddServices(TShellServices& services)
{
    services.MailCheck = &MailCheck;
    services.SendQueue = &SendQueue;
}

void TNetworkBindings::Bind(TFrmMain* main)
{
    // The check and the queue let go first, while the task registry in TBound still exists.
    MailCheck.SetController(nullptr);
    SendQueue.Shutdown();
    FBound.reset();
    if (!main)
        return;
    FBound = std::make_unique<TBound>(main->MainNetworkHost());
    MailCheck.SetController(main);
}

TFrmErrors* TNetworkBindings::Errors() const
{
    return FBound ? &FBound->Errors : nullptr;
}
