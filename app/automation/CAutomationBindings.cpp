#include "app/automation/CAutomationBindings.h"

#include "automation/CBuiltInScripts.h"
#include "automation/CScriptHosts.h"
#include "automation/CScriptsService.h"
#include "automation/FParser.h"
#include "automation/forms/FInput.h"
#include "mail/ui/forms/FPrintPreview.h"
#include "shell/CShellServices.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FHelp.h"
#include "shell/forms/FUiServices.h"
#include "shell/FMain.h"
#include "shell/IMessageFilters.h"
#include "shell/IPrintTargets.h"

#include <QApplication>
#include <QClipboard>

TAutomationBindings::TAutomationBindings(TFormUiServices& ui) : Windows(ui, Filters, JunkMail, Events), FUi(ui) {}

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
    FService.reset();
    FParser.reset();
    FMailSender.reset();
    FHost.reset();
    Windows.Bind(nullptr);
    BindJunkMail(main);
    Filters.Bind(main);
    BindEvents(main);
    FMessageFilters.reset();
    if (!main)
        return;
    FMessageFilters.emplace(&Filters);
    FHost = std::make_unique<TMainScriptHost>(*main);
    FHost->OnRunStarted = [this] { HookEscape(); };
    FHost->ScriptSelection = &FSelection;
    FHost->Books = FAddressBooks ? &*FAddressBooks : nullptr;
    FHost->OnSecondaryProgress = [this](int percent) {
        if (TFrmApp* frame = FUi.Frame())
            frame->SetSecondaryProgress(percent);
    };
    BindDesktop(*FHost);
    FMailSender = std::make_unique<TScriptMailSender>();
    FHost->MailSender = FMailSender.get();
    FParser = std::make_unique<TFrmParser>(*FHost);
    FService = std::make_unique<TScriptsService>(*FParser);
    Windows.Bind(main, FParser.get());
}

// The beep, the clipboard, the input dialog and the help the run waits for belong to the desktop.
void TAutomationBindings::BindDesktop(TMainScriptHost& host)
{
    host.OnBeep = [] { QApplication::beep(); };
    host.OnSetClipboard = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    host.OnClipboard = [] { return QGuiApplication::clipboard()->text(); };
    host.OnAskInput = [this](const TInputRequest& request) { return TFrmInput::Ask(request, FUi.Frame()); };
    host.OnModalHelp = [&main = host.Main](const QString& path, const QString& anchor) {
        if (path.isEmpty())
            main.TavoScriptHelp();
        else
            main.HelpOnPath(path, anchor);
        TFrmHelp::WaitForClose();
    };
    host.OnShowInputPage = [this, &main = host.Main](const QString& caption, const QStringList& page,
                                                     TFormPairs& pairs) {
        return TFrmInput::AskPage(caption, page, pairs, FUi.Frame(), &main.Settings.Skin);
    };
    host.OnPrintMessage = [this](TmsMessage& message) {
        if (FPrint)
            FPrint->PrintMessage(message);
    };
    host.OnPrintLines = [this, &main = host.Main](const QStringList& lines) {
        ShowPrintPreview(lines, TPrintFonts{main.MessageFont.Name, main.MessageFont.Size}, FUi.Frame());
    };
}

void TAutomationBindings::BindJunkMail(TFrmMain* main)
{
    JunkMail.Program = main ? &main->Settings.Program : nullptr;
    JunkMail.OnDebug = nullptr;
    if (main)
        JunkMail.OnDebug = [main](const QString& text) {
            if (main->DebugLog)
                main->AddDebug(text);
        };
}

// An event that can never come due is told to the debug log.
void TAutomationBindings::BindEvents(TFrmMain* main)
{
    Events.List.OnLog = nullptr;
    if (main)
        Events.List.OnLog = [main](const QString& text) {
            if (main->DebugLog)
                main->AddDebug(text);
        };
}

// The frame's Escape ends a run; the handler stays and acts only while one is
// on. It goes first: the quick search box would take the key otherwise.
void TAutomationBindings::HookEscape()
{
    TFrmApp* frame = FUi.Frame();
    if (!frame || frame == FEscapeFrame)
        return;
    FEscapeFrame = frame;
    frame->EscapeHandlers.prepend([this] { return FParser && FParser->RequestEscape(); });
}

void TAutomationBindings::RunScriptFile(const QString& fileName, int runMode)
{
    if (FService)
        FService->RunScriptFile(fileName, runMode);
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
