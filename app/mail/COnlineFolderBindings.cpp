#include "app/mail/COnlineFolderBindings.h"

#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/IUiServices.h"

TOnlineFolderBindings::~TOnlineFolderBindings() { Bind(nullptr); }

void TOnlineFolderBindings::AddServices(TShellServices& services) { services.OnlineFolders = &Folders; }

// Unbound, the folders go with their threads: the accounts they serve are
// the controller's.
void TOnlineFolderBindings::Bind(TFrmMain* main)
{
    Folders.Clear();
    Folders.SetStore(main ? main->MailStore() : nullptr);
    Folders.ShownMailbox = main ? std::function<TtwMailbox*()>([main] { return main->Ui().ShownMailbox(); })
                                : std::function<TtwMailbox*()>();
}
