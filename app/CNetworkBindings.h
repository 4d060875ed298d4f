// The network side bound to the controller: the controller as the network
// jobs' host, the task registry as the close and the workers reach it, the
// check-mail command, and the check thread each account's check starts.
#pragma once
#include "shell/CMainMailCheck.h"

#include <memory>

class TFrmErrors;
class TFrmMain;

class TNetworkBindings {
public:
    TNetworkBindings();
    ~TNetworkBindings();

    // The mail check service: given to the controller's services before the
    // controller exists.
    TMainMailCheck MailCheck;

    // Binds to the controller, or unbinds with none.
    void Bind(TFrmMain* main);
    TFrmErrors* Errors() const { return FErrors.get(); }

private:
    TFrmMain* FMain = nullptr;
    std::unique_ptr<TFrmErrors> FErrors;
};
