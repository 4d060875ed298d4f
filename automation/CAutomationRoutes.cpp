/*
 * Ties menu commands to scripts, filter lists and automation windows by registering handlers with
 * the main window's command router. The handlers look up the selection, the parser and the windows
 * when a command arrives, not at registration, so these may appear or vanish in between. Script
 * handlers capture this object, which therefore has to outlive its routes.
 */
#include "automation/CAutomationRoutes.h"

#include "automation/FParser.h"
#include "shell/CInternalCommand.h"
#include "shell/CScriptSlots.h"
#include "shell/FMain.h"
#include "shell/IAutomationWindows.h"
#include "shell/IUiServices.h"

namespace {
// Run mode of a script run by hand on no message.
const int kRunModeManual = 5;
} // namespace

TAutomationRoutes::TAutomationRoutes(TFrmMain& main, std::function<TFrmParser*()> parser,
                                     std::function<void(const QString& item)> runFilters)
    : FMain(main), FParser(std::move(parser)), FRoutes(main.Commands(), "automation")
{
    RouteScripts();
    RouteWindows();
    // The sending menu item's object name says which filter list runs; without a sender nothing
    // happens.
    FRoutes.Add(TMenuCommand::RunFilters, [runFilters = std::move(runFilters)](const TCommandSender& sender) {
        if (sender.Form && runFilters)
            runFilters(sender.Form->objectName());
    });
}

// Needs both a selection and a parser to run on messages. If either is missing, the script still
// runs once through the script service, with a null message.
void TAutomationRoutes::RunScript(const QString& script) const
{
    const QList<TIndexItem*> selected = FMain.SelectedMessages ? FMain.SelectedMessages() : QList<TIndexItem*>();
    TFrmParser* parser = FParser ? FParser() : nullptr;
    if (!selected.isEmpty() && parser)
        parser->RunOnSelectedMessages(script);
    else if (FMain.Services().Scripts)
        FMain.Services().Scripts->RunOnMessage(script, nullptr, QString(), kRunModeManual);
}

void TAutomationRoutes::RouteScripts()
{
    FRoutes.Add(TMenuCommand::RunScriptMenu, [this](const TCommandSender& sender) {
        const QString script = sender.Form ? sender.Form->property("EntryText").toString() : QString();
        if (!script.isEmpty())
            RunScript(script);
    });
    FRoutes.Add(TMenuCommand::BtnUser1Click, [this](const TCommandSender& sender) {
        const int slot = ScriptSlotOfTag(sender.Form ? sender.Form->property("Tag").toInt() : 0);
        if (slot < 0)
            return;
        // An internal command takes precedence over a script when the slot holds both. The path is
        // a plain concatenation, so the data folder must end with its separator.
        const TSlotAction action = SlotAction(FMain.DataFolder + FMain.SettingsFileName, slot);
        if (!action.InternalCommand.isEmpty())
            ExecuteInternalCommand(action.InternalCommand, TCommandSender{TCommandSender::TKind::Frame, nullptr});
        else if (!action.Script.isEmpty())
            RunScript(action.Script);
        // Reached for a slot with no action too, but not for a negative slot.
        FMain.Ui().SetStatusText(0, QString());
    });
}

// The filter and script windows the automation unit binds.
void TAutomationRoutes::RouteWindows()
{
    const std::pair<TMenuCommand, void (IAutomationWindows::*)()> routes[] = {
        {TMenuCommand::ShowScripts, &IAutomationWindows::ShowFilters},
        {TMenuCommand::MenuJunkMailClick, &IAutomationWindows::ShowJunkMail},
        {TMenuCommand::EditEvents, &IAutomationWindows::EditEvents},
        {TMenuCommand::Scripts1Click, &IAutomationWindows::ShowScripts},
        {TMenuCommand::SetupScriptButtons1Click, &IAutomationWindows::ShowScriptButtons},
    };
    for (const auto& [command, open] : routes)
        FRoutes.Add(command, [open = open] {
            if (IAutomationWindows* windows = AutomationWindows())
                (windows->*open)();
        });
    // Kept out of the table because this method takes an argument and so doesn't fit its member
    // pointer type.
    FRoutes.Add(TMenuCommand::SearchMessages, [] {
        if (IAutomationWindows* windows = AutomationWindows())
            windows->SearchMessages(nullptr);
    });
}
