/*
 * Ties scripts, filters, junk mail and events to the controller. The services are handed out
 * before a controller exists, with this object standing in as the scripts service and forwarding
 * to FService once there is one. Bind tears down the whole chain and, given a controller, rebuilds
 * it from the bottom: host, mail sender, parser, service, then the windows. UseAddressBooks and
 * UsePrinting supply what other units own.
 */
#include "app/automation/CAutomationBindings.h"

#include "automation/CBuiltInScripts.h"
#include "automation/CScriptHosts.h"
#include "automation/CScriptsService.h"
#include "automation/FParser.h"
#include "calendar/views/CPimSearch.h"
#include "contacts/CAddressBookChoices.h"
#include "mail/ui/CFilterSelection.h"
#include "mail/ui/forms/FMailboxPickRows.h"
#include "mail/ui/forms/FPrintPreview.h"
#include "mail/ui/forms/FSearchResults.h"
#include "shell/CShellServices.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"
#include "shell/FMain.h"
#include "shell/IMessageFilters.h"
#include "shell/IPrintTargets.h"

namespace {

TAutomationLinks ProgramLinks()
{
    return {AddAddressBookChoices, MailboxPickRows, RunOnShownSelection, ShowSearchResults};
}

} // namespace

// Windows takes references to Filters, JunkMail and Events, which are declared before it and so
// already constructed. FDesktop gets a function rather than a pointer, because each Bind replaces
// the parser.
TAutomationBindings::TAutomationBindings(TFormUiServices& ui)
    : Windows(ui, Filters, JunkMail, Events, ProgramLinks()), FUi(ui), FDesktop(ui, [this] { return FParser.get(); })
{
}

TAutomationBindings::~TAutomationBindings() { Bind(nullptr); }

void TAutomationBindings::AddServices(TShellServices& services)
{
    services.Scripts = this;
    services.JunkMail = &JunkMail;
    services.Filters = &Filters;
    services.Events = &Events;
}

void TAutomationBindings::Bind(TFrmMain* main)
{
    // Users go before what they use: the service refers to the parser, and the parser to the host.
    FService.reset();
    FParser.reset();
    FMailSender.reset();
    FHost.reset();
    // FParser is already empty here, so the windows let go of the old parser as well.
    BindWindows(nullptr);
    JunkMail.Bind(main);
    Filters.Bind(main);
    Events.Bind(main);
    FMessageFilters.reset();
    if (!main)
        return;
    FMessageFilters.emplace(&Filters);
    FHost = std::make_unique<TMainScriptHost>(*main);
    FHost->ScriptSelection = &FSelection;
    // Read once for each binding: books given after this point reach the host only at the next
    // Bind.
    FHost->Books = FAddressBooks ? &*FAddressBooks : nullptr;
    FDesktop.BindDesktop(*FHost);
    BindPrinting(*FHost);
    FMailSender = std::make_unique<TScriptMailSender>();
    FHost->MailSender = FMailSender.get();
    FParser = std::make_unique<TFrmParser>(*FHost);
    FService = std::make_unique<TScriptsService>(*FParser);
    // Comes last because it passes the new parser on to the windows.
    BindWindows(main);
}

void TAutomationBindings::BindWindows(TFrmMain* main)
{
    // The binding goes before the search object it points to; below they are made in the opposite
    // order.
    FPimBinding.reset();
    FPimSearch.reset();
    FWindows.reset();
    Windows.Bind(main, FParser.get());
    if (!main)
        return;
    FWindows.emplace(&Windows);
    FPimSearch = std::make_unique<TPimSearch>(*main);
    FPimBinding.emplace(FPimSearch.get());
}

void TAutomationBindings::BindPrinting(TMainScriptHost& host)
{
    // FPrint is looked up at each print, so a target set after binding still counts. With none,
    // the message is not printed.
    host.OnPrintMessage = [this](TmsMessage& message) {
        if (FPrint)
            FPrint->PrintMessage(message);
    };
    // Captures the controller itself, so the message font is read at printing time and a later
    // font change counts.
    host.OnPrintLines = [this, &main = host.Main](const QStringList& lines) {
        ShowPrintPreview(lines, TPrintFonts{main.MessageFont.Name, main.MessageFont.Size}, FUi.Frame());
    };
}

bool TAutomationBindings::RunScriptFile(const QString& fileName, int runMode)
{
    // Answers false while unbound, as there is no service to run the file.
    return FService && FService->RunScriptFile(fileName, runMode);
}

void TAutomationBindings::RunOnMessage(const QString& scriptName, TmsMessage* message, const QString& mailboxPath,
                                       int runMode)
{
    if (FService)
        FService->RunOnMessage(scriptName, message, mailboxPath, runMode);
}

void TAutomationBindings::StopScript()
{
    if (FService)
        FService->StopScript();
}

QStringList TAutomationBindings::SaveBuiltIn(const QString& folder)
{
    return SaveBuiltInScripts(folder);
}

bool TAutomationBindings::Busy() const
{
    return FService && FService->Busy();
}
