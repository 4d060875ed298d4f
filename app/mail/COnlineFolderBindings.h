// The online folders bound to the controller: the service the controller's
// load steps, tick and commands call, its trees built in the controller's
// store and its refresh on the mailbox the message list shows.
#pragma once
#include "app/IBindingUnit.h"
#include "mail/transport/COnlineFolders.h"

class TOnlineFolderBindings final : public IBindingUnit {
public:
    ~TOnlineFolderBindings() override;

    TtwOnlineFolders Folders;

    void AddServices(TShellServices& services) override;
    void Bind(TFrmMain* main) override;
};
