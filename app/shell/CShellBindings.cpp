/*
 * Makes the controller answer for the command router, the message variables, the mail store and
 * its trees while it is bound. The desktop services live in FProgram, outside TBound, so the
 * pointers given out in AddServices stay good when controllers come and go.
 */
#include "app/shell/CShellBindings.h"

#include "foundation/CScopedBinding.h"
#include "foundation/CVariableSources.h"
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IMailTreeHost.h"
#include "shell/CCommandRouter.h"
#include "shell/CMainStoreHost.h"
#include "shell/CMainVariables.h"
#include "shell/CProgramServices.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/forms/FUpdateWindows.h"

struct TShellBindings::TBound {
    TBound(TFrmMain& main, TDesktopProgramServices& program)
        : Router(&main.Commands()), Variables(main), Sources(&Variables), StoreHost(&main.StoreHost()), TreeHost(&main.StoreHost()),
          UpdateWindows(program.WebFileInfo())
    {
    }

    // First, so every later unit's commands and the frame's menus find it.
    TScopedBinding<SetCommandRouter> Router;
    // Declared before Sources, which is given its address; members are destroyed in reverse, so
    // the binding goes first.
    TMainVariables Variables;
    TScopedBinding<SetVariableSources> Sources;
    TScopedBinding<SetMailStoreHost> StoreHost;
    TScopedBinding<SetMailTreeHost> TreeHost;
    // The update check's wait and read-me windows.
    TUpdateWindows UpdateWindows;
};

TShellBindings::TShellBindings() : FProgram(std::make_unique<TDesktopProgramServices>()) {}

TShellBindings::~TShellBindings() = default;

void TShellBindings::AddServices(TShellServices& services)
{
    services.Instance = FProgram.get();
    services.Restart = FProgram.get();
    services.Registration = FProgram.get();
    services.UpdateCheck = FProgram.get();
}

void TShellBindings::Bind(TFrmMain* main)
{
    // Reset before the new one is made, so the old bindings are not undone on top of the new.
    FBound.reset();
    if (main)
        FBound = std::make_unique<TBound>(*main, *FProgram);
}
