// The network side bound to the controller: the controller as the network
// jobs' host, the task registry as the close and the workers reach it, the
// check-mail command, the check thread each account's check starts, the
// send queue, the transfer threads of server folders and the calendar file
// transfers.
#pragma once
#include "app/IBindingUnit.h"
#include "mail/transport/CSendQueue.h"
#include "shell/CMainMailCheck.h"

#include <memory>

class TFrmErrors;

class TNetworkBindings final : public IBindingUnit {
public:
    TNetworkBindings();
    ~TNetworkBindings() override;

    // The mail check service: given to the controller's services before the
    // controller exists.
    TMainMailCheck MailCheck;
    // Out's messages to their servers.
    TSendQueue SendQueue;

    void AddServices(TShellServices& services) override;
    void Bind(TFrmMain* main) override;
    TFrmErrors* Errors() const;

private:
    struct TBound;
    std::unique_ptr<TBound> FBound;
};
