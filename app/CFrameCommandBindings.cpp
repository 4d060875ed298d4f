/*
 * Routes menu commands to the frame, the scripts, the automation windows and the network host.
 * Bind fills FRoutes from small tables and single handlers, with RouteScripts,
 * RouteAutomationWindows and RouteRefresh adding their own groups. Handlers look up the frame, the
 * command targets and the automation windows when a command runs, so one that arrives while these
 * are absent does nothing. Several handlers keep a pointer or reference to the controller, so the
 * routes must be reset before it goes.
 */
#include "app/CFrameCommandBindings.h"

#include "app/CAutomationBindings.h"
#include "app/CFilterSelection.h"
#include "automation/FParser.h"
#include "mail/ui/CMailController.h"
#include "shell/CInternalCommand.h"
#include "shell/CScriptSlots.h"
#include "shell/CViewPages.h"
#include "shell/IAutomationWindows.h"
#include "shell/CMainNetworkHost.h"
#include "shell/FMain.h"
#include "shell/IPimServices.h"
#include "shell/IUiServices.h"
#include "shell/forms/FAboutPIM.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FPrivacy.h"
#include "shell/forms/FTrayKit.h"
#include "shell/forms/FUiServices.h"
#include "shell/forms/FtwDrawing.h"

#include <QFile>

namespace {

// The screen as "Scr-Sorla-<sender name>.jpg" ("-anon" without a default
// account) in the private temporary folder; empty when it cannot be taken.
QString SupportScreenshot(TFrmMain& main)
{
    // Run before DefaultAccount is read; the account may still be null afterwards, hence the
    // "anon" name.
    main.VerifyDefaultAccount();
    const QString who = main.DefaultAccount ? main.DefaultAccount->FullName : QStringLiteral("anon");
    QFile file(main.TempFolder + QStringLiteral("Scr-Sorla-%1.jpg").arg(who));
    // Opening has already created or emptied the file, so a failed capture removes it and leaves
    // no partial picture behind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !CaptureScreenToJpeg(&file)) {
        file.remove();
        return {};
    }
    return file.fileName();
}

} // namespace

void TFrameCommandBindings::Bind(TFrmMain* main)
{
    FRoutes.Reset(main ? &main->Commands() : nullptr);
    if (!main)
        return;
    // The plain function pointer parameter makes each captureless lambda convert, so all table
    // entries share one pair type.
    const auto frame = [this](TMenuCommand command, void (*routine)(TFrmApp&)) {
        return std::pair{command, routine};
    };
    const std::pair<TMenuCommand, void (*)(TFrmApp&)> routes[] = {
        frame(TMenuCommand::OpenToday, [](TFrmApp& f) { f.DisplayToday(); }),
        frame(TMenuCommand::ShowQuickGuide, [](TFrmApp& f) { f.DisplayQuickGuide(); }),
        frame(TMenuCommand::ToggleMailboxesPane, [](TFrmApp& f) { f.ToggleMailboxesPane(); }),
        frame(TMenuCommand::Miniaddresslist1Click, [](TFrmApp& f) { f.ToggleAddressPane(); }),
        frame(TMenuCommand::ShowToolbar1Click, [](TFrmApp& f) { f.ShowToolbar1Click(); }),
    };
    // The frame is asked for at each call and not captured, because it may not exist yet or may be
    // gone. The copy "routine = routine" is needed since C++17 lambdas cannot capture a structured
    // binding directly.
    for (const auto& [command, routine] : routes)
        FRoutes.Add(command, [ui = &FUi, routine = routine] {
            if (TFrmApp* f = ui->Frame())
                routine(*f);
        });
    RouteScripts(*main);
    RouteAutomationWindows();
    // The object name of the sending menu item is what tells RunFiltersFromMenu which entry was
    // chosen, so a command without a form is ignored.
    FRoutes.Add(TMenuCommand::RunFilters, [this](const TCommandSender& sender) {
        if (sender.Form)
            RunFiltersFromMenu(FAutomation.Filters.Current(), sender.Form->objectName());
    });
    FRoutes.Add(TMenuCommand::BtnAlphaClick, [this, main](const TCommandSender&) {
        ShowAboutBox(FUi.Frame(), main->VersionCaption, [main](const QString& address) {
            TComposeRequest request;
            request.Address = QStringLiteral("mailto:") + address;
            main->Ui().OpenComposeWindow(request);
        });
    });
    // The tray is optional and goes in as null when there is none. The typed password is checked
    // through the callback, so the dialog code needs no access to the settings.
    FRoutes.Add(TMenuCommand::PnlPrivacyTitleClick, [this, main](const TCommandSender&) {
        if (TFrmApp* frame = FUi.Frame())
            PnlPrivacyTitleClick(frame, FUi.Tray() ? &FUi.Tray()->TrayIcon : nullptr,
                                 main->Settings.Program.PassSheet,
                                 [main](const QString& typed) { return main->Settings.MatchesPrivacyPassword(typed); });
    });
    FRoutes.Add(TMenuCommand::EmailSupport, [main](const TCommandSender& sender) {
        // Two menu items share this command and only the object name tells them apart. A failed
        // capture gives an empty path, the same as asking for no screenshot.
        const bool screenshot = sender.Form && sender.Form->objectName() == QLatin1String("MenuEmailSupportScr");
        if (auto* controller = dynamic_cast<TMailController*>(CommandTargets()))
            controller->EmailSupport(screenshot ? SupportScreenshot(*main) : QString());
    });
    FRoutes.Add(TMenuCommand::MenuCancelClick,
                [main] { main->MainNetworkHost().StopAllTasks(); });
    FRoutes.Add(TMenuCommand::MenuOnlineClick,
                [main] { main->MainNetworkHost().ToggleOnline(); });
    RouteRefresh(*main);
}

// "Refresh" (F5): a server's folder reads its index again; else the Today
// page is made again, or the subscribed calendars are fetched.
void TFrameCommandBindings::RouteRefresh(TFrmMain& main)
{
    // The order of the tests matters: a shown mailbox that is not local wins whatever view the
    // frame is in. With a local mailbox or none the view decides, and in views other than Today
    // and the calendar the command does nothing.
    FRoutes.Add(TMenuCommand::MenuRefreshClick, [this, &main] {
        TFrmApp* frame = FUi.Frame();
        auto* controller = dynamic_cast<TMailController*>(CommandTargets());
        TtwMailbox* shown = controller ? controller->ShownMailbox() : nullptr;
        if (shown && shown->StoreType != stLocal)
            controller->GetOnlineMailboxIndex(shown);
        else if (frame && frame->GetView() == mvToday)
            frame->DisplayToday();
        else if (frame && frame->GetView() == mvCalendar && main.Services().Calendar)
            main.Services().Calendar->RefreshCalendars();
    });
}

// The filter and script windows the automation unit binds.
void TFrameCommandBindings::RouteAutomationWindows()
{
    // Member function pointers keep the table free of any window object; the object is looked up
    // when the command runs.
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
    // Kept out of the table because SearchMessages takes an argument and does not fit its pointer
    // type.
    FRoutes.Add(TMenuCommand::SearchMessages, [] {
        if (IAutomationWindows* windows = AutomationWindows())
            windows->SearchMessages(nullptr);
    });
}

namespace {
// Run mode of a script run by hand on no message.
const int kRunModeManual = 5;
} // namespace

void TFrameCommandBindings::RouteScripts(TFrmMain& main)
{
    // Selected messages go to the interpreter. With nothing selected, or no interpreter, the
    // script runs once on no message: three selected messages without an interpreter still give a
    // single run. Both handlers below hold a copy of this lambda, which refers to the controller.
    const auto runScript = [this, &main](const QString& script) {
        const QList<TIndexItem*> selected = main.SelectedMessages ? main.SelectedMessages() : QList<TIndexItem*>();
        if (!selected.isEmpty() && FAutomation.Parser())
            FAutomation.Parser()->RunOnSelectedMessages(script);
        else if (main.Services().Scripts)
            main.Services().Scripts->RunOnMessage(script, nullptr, QString(), kRunModeManual);
    };
    // The script name travels in the menu item's "EntryText" property; a missing property reads as
    // an empty string and nothing runs.
    FRoutes.Add(TMenuCommand::RunScriptMenu, [runScript](const TCommandSender& sender) {
        const QString script = sender.Form ? sender.Form->property("EntryText").toString() : QString();
        if (!script.isEmpty())
            runScript(script);
    });
    FRoutes.Add(TMenuCommand::BtnUser1Click, [runScript, &main](const TCommandSender& sender) {
        // A sender without a form counts as tag 0; a negative slot ends the command before the
        // settings are consulted.
        const int slot = ScriptSlotOfTag(sender.Form ? sender.Form->property("Tag").toInt() : 0);
        if (slot < 0)
            return;
        // Looked up at each click. An internal command takes precedence, so a slot that has both
        // never runs its script from here.
        const TSlotAction action = SlotAction(main.DataFolder + main.SettingsFileName, slot);
        if (!action.InternalCommand.isEmpty())
            ExecuteInternalCommand(action.InternalCommand, TCommandSender{TCommandSender::TKind::Frame, nullptr});
        else if (!action.Script.isEmpty())
            runScript(action.Script);
        // Reached for every valid slot, also one with neither a command nor a script.
        main.Ui().SetStatusText(0, QString());
    });
}
