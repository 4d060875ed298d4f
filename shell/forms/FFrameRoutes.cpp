/*
 * Connects the frame's menu commands to the code that carries them out. The constructor registers
 * all routes in three groups, and nothing else runs until a command arrives. The handlers look up
 * the frame, the tray and the command targets at that moment, so the routes can be set up before
 * those exist. Since the handlers keep pointers and references to the main controller and the UI
 * services, both must live as long as a route can be called.
 */
#include "shell/forms/FFrameRoutes.h"

#include "shell/CMainNetworkHost.h"
#include "shell/CViewPages.h"
#include "shell/ICommandTargets.h"
#include "shell/FMain.h"
#include "shell/IPimServices.h"
#include "shell/IUiServices.h"
#include "shell/forms/FAboutPIM.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FPrivacy.h"
#include "shell/forms/FTrayKit.h"
#include "shell/forms/FUiServices.h"

#include <tuple>
#include <utility>

TFrameRoutes::TFrameRoutes(TFrmMain& main, TFormUiServices& ui)
    : FMain(main), FUi(ui), FRoutes(main.Commands(), "frame")
{
    RouteViews();
    RouteWindows();
    RouteRefresh();
}

void TFrameRoutes::RouteViews()
{
    const std::pair<TMenuCommand, void (*)(TFrmApp&)> routes[] = {
        {TMenuCommand::ToggleMailboxesPane, [](TFrmApp& f) { f.ToggleMailboxesPane(); }},
        {TMenuCommand::Miniaddresslist1Click, [](TFrmApp& f) { f.ToggleAddressPane(); }},
        {TMenuCommand::ShowToolbar1Click, [](TFrmApp& f) { f.ShowToolbar1Click(); }},
    };
    // The table is local to this method, so each handler takes its own copy of the function
    // pointer. The init-capture is needed because the names come from a structured binding.
    for (const auto& [command, routine] : routes)
        FRoutes.Add(command, [ui = &FUi, routine = routine] {
            if (TFrmApp* frame = ui->Frame())
                routine(*frame);
        });
    // Today and the guide open as their rows in the folder tree do: the list
    // lets its folder go, so that folder's row or tab shows it again.
    const std::tuple<TMenuCommand, TViewFolder, void (*)(TFrmApp&)> pages[] = {
        {TMenuCommand::OpenToday, TViewFolder::Today, [](TFrmApp& f) { f.DisplayToday(); }},
        {TMenuCommand::ShowQuickGuide, TViewFolder::QuickGuide, [](TFrmApp& f) { f.DisplayQuickGuide(); }},
    };
    for (const auto& [command, folder, routine] : pages)
        FRoutes.Add(command, [ui = &FUi, folder = folder, routine = routine] {
            // The folder tree gets the first try. Only when there are no command targets, or the
            // tree reports that it did not open the page, does the frame show it directly.
            if (ICommandTargets* targets = CommandTargets(); targets && targets->OpenViewFolderThroughTree(folder))
                return;
            if (TFrmApp* frame = ui->Frame())
                routine(*frame);
        });
}

void TFrameRoutes::RouteWindows()
{
    // Capturing this reference by reference binds the handlers to the controller itself, not to
    // the local name, so they stay valid after the method returns.
    TFrmMain& main = FMain;
    FRoutes.Add(TMenuCommand::BtnAlphaClick, [this, &main] {
        ShowAboutBox(FUi.Frame(), main.VersionCaption, [&main](const QString& address) {
            TComposeRequest request;
            // The address clicked in the about box becomes a "mailto:" address for a new compose
            // window.
            request.Address = QStringLiteral("mailto:") + address;
            main.Ui().OpenComposeWindow(request);
        });
    });
    FRoutes.Add(TMenuCommand::PnlPrivacyTitleClick, [this, &main] {
        // Without a frame the command does nothing; without a tray the sheet gets a null icon. The
        // typed password is compared by the settings object through the callback.
        if (TFrmApp* frame = FUi.Frame())
            PnlPrivacyTitleClick(frame, FUi.Tray() ? &FUi.Tray()->TrayIcon : nullptr,
                                 main.Settings.Program.PassSheet,
                                 [&main](const QString& typed) { return main.Settings.MatchesPrivacyPassword(typed); });
    });
    FRoutes.Add(TMenuCommand::MenuCancelClick, [&main] { main.MainNetworkHost().StopAllTasks(); });
    FRoutes.Add(TMenuCommand::MenuOnlineClick, [&main] { main.MainNetworkHost().ToggleOnline(); });
    FRoutes.Add(TMenuCommand::SaveAllInformation, [&main] { main.SaveAllInformation(); });
    FRoutes.Add(TMenuCommand::MenuChangeUserClick, [&main] { main.MenuChangeUserClick(); });
    FRoutes.Add(TMenuCommand::Contents1Click, [&main] { main.Contents1Click(); });
    FRoutes.Add(TMenuCommand::TavoScriptHelp, [&main] { main.TavoScriptHelp(); });
    FRoutes.Add(TMenuCommand::WebSite1Click, [&main] { main.WebSite1Click(); });
    FRoutes.Add(TMenuCommand::CheckforUpdate1Click, [&main] { main.CheckforUpdate1Click(); });
}

// "Refresh" (F5): a server's folder in the list reads its index again; else
// the Today page is made again, or the subscribed calendars are fetched.
void TFrameRoutes::RouteRefresh()
{
    FRoutes.Add(TMenuCommand::MenuRefreshClick, [this] {
        // A true answer means the shown server folder took the command, so the view is not looked
        // at. Otherwise only the Today and calendar views react, the latter only if a calendar
        // service exists; in other views the command has no effect.
        if (ICommandTargets* targets = CommandTargets(); targets && targets->RefreshShownServerFolder())
            return;
        TFrmApp* frame = FUi.Frame();
        if (frame && frame->GetView() == mvToday)
            frame->DisplayToday();
        else if (frame && frame->GetView() == mvCalendar && FMain.Services().Calendar)
            FMain.Services().Calendar->RefreshCalendars();
    });
}
