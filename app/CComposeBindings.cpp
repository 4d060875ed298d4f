#include "app/CComposeBindings.h"

#include "shell/CShellServices.h"
#include "shell/FMain.h"

TComposeBindings::~TComposeBindings() { Bind(nullptr); }

void TComposeBindings::AddServices(TShellServices& services)
{
    services.TextLists = &TextLists;
    services.Templates = &Templates;
}

void TComposeBindings::Bind(TFrmMain* main)
{
    FHistory.reset();
    TextLists.Settings = nullptr;
    if (!main)
        return;
    // Read at each change and save, so an options change counts at once.
    TextLists.Settings = [main] {
        const TProgramSettings& p = main->Settings.Program;
        return THistorySettings{p.HistoryLookup, p.EmailHistoryMax, p.EmailHistoryEnc};
    };
    FHistory.emplace(&TextLists);
}
