/*
 * Connects the network jobs to the controller: its host, the task registry and the starter of
 * check threads. Bind first undoes the previous binding, then builds the new one.
 */
#include "app/CNetworkBindings.h"

#include "mail/transport/FCheckThread.h"
#include "mail/transport/FError.h"
#include "shell/CMainNetworkHost.h"
#include "shell/FMain.h"
#include "shell/IMessageFilters.h"

TNetworkBindings::TNetworkBindings() = default;

TNetworkBindings::~TNetworkBindings() { Bind(nullptr); }

void TNetworkBindings::Bind(TFrmMain* main)
{
    MailCheck.SetController(nullptr);
    SetProgressTasks(nullptr);
    SetNetworkHost(nullptr);
    // Uses the old controller, so it must still be alive here. The starter holds a bare pointer to
    // FErrors and is cleared before that is destroyed.
    if (FMain)
        FMain->MainNetworkHost().StartCheckThread = nullptr;
    FErrors.reset();
    FMain = main;
    if (!main)
        return;
    TMainNetworkHost& host = main->MainNetworkHost();
    FErrors = std::make_unique<TFrmErrors>(host);
    SetNetworkHost(&host);
    SetProgressTasks(FErrors.get());
    host.StartCheckThread = [&host, errors = FErrors.get()](TtwAccount& account, int startDelay, int taskSlot) {
        auto* thread = new TCheckThread(account, startDelay, taskSlot, host, errors, MessageFilters());
        // Deferred deletion keeps the thread object from being destroyed inside its own callback.
        thread->OnFinished = [thread] { thread->deleteLater(); };
        thread->start(QThread::LowestPriority);
    };
    MailCheck.SetController(main);
}
