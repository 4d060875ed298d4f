/*
 * Opens the settings dialog and tells the frame when its outcome is applied. Bind gives the mail
 * controller two ways in, a menu route and a callback with a caption, and both end in ShowOptions.
 * The host passed to the dialog carries Applied as its way back.
 */
#include "app/CSettingsBindings.h"

#include "mail/ui/CMailController.h"
#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FSettingsHost.h"
#include "shell/forms/FUiServices.h"

void TSettingsBindings::Bind(TFrmMain* main)
{
    // The routes go with the controller; nothing to undo.
    auto* controller = main ? dynamic_cast<TMailController*>(CommandTargets()) : nullptr;
    if (!controller)
        return;
    controller->SetMenuRoute(TMenuCommand::Programpreferences1Click,
                             [this, main](const TCommandSender&) { ShowOptions(*main, std::nullopt); });
    controller->OnShowSettings = [this, main](const QString& caption) { ShowOptions(*main, caption); };
}

void TSettingsBindings::ShowOptions(TFrmMain& main, const std::optional<QString>& caption)
{
    TSettingsHost host = SettingsHostOf(main, [this, &main](const TOptionsOutcome& outcome) { Applied(main, outcome); });
    // The dialog gets a pointer to the member, which outlives it, so the page can carry over
    // between openings.
    host.LastPage = &FLastPage;
    TfrmSettingsPIM dialog(std::move(host), FUi.Frame());
    // No caption, as from the menu, opens at the remembered index. An empty caption picks no panel
    // here; other text picks the panel by name.
    if (!caption)
        dialog.InitPanelByIndex(FLastPage);
    else if (!caption->isEmpty())
        dialog.InitPanel(*caption);
    dialog.exec();
}

void TSettingsBindings::Applied(TFrmMain&, const TOptionsOutcome&)
{
    TFrmApp* frame = FUi.Frame();
    if (!frame)
        return;
    emit frame->SettingsApplied();
    // Today is drawn again only when it is the view on show.
    if (frame->GetView() == mvToday)
        frame->DisplayToday();
}
