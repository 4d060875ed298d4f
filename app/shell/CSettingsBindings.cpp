#include "app/shell/CSettingsBindings.h"

#include "mail/model/CMailbox.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FMailboxPickRows.h"
#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FCustomizeHost.h"
#include "shell/forms/FSettingsHost.h"
#include "shell/forms/FUiServices.h"

void TSettingsBindings::Bind(TFrmMain* main)
{
    FRoutes.reset();
    auto* controller = main ? dynamic_cast<TMailController*>(CommandTargets()) : nullptr;
    if (!controller)
        return;
    FRoutes.emplace(
        main->Commands(), [this, main] { ShowOptions(*main, std::nullopt); },
        [this, main](int page) { ShowCustomize(*main, page); });
    controller->OnShowSettings = [this, main](const QString& caption) { ShowOptions(*main, caption); };
    controller->OnCustomize = [this, main](int page) { ShowCustomize(*main, page); };
}

void TSettingsBindings::ShowOptions(TFrmMain& main, const std::optional<QString>& caption)
{
    // The dialog shows the passwords.
    main.Settings.ReadSecrets();
    TSettingsHost host = SettingsHostOf(main, [this](const TOptionsOutcome& outcome) {
        Applied();
        ReopenFolders(outcome);
    });
    host.LastPage = &FLastPage;
    host.MailboxRows = MailboxPickRows(main.MailFrame());
    TfrmSettingsPIM dialog(std::move(host), FUi.Frame());
    if (!caption)
        dialog.InitPanelByIndex(FLastPage);
    else if (!caption->isEmpty())
        dialog.InitPanel(*caption);
    dialog.exec();
}

void TSettingsBindings::ShowCustomize(TFrmMain& main, int page)
{
    if (page >= 0)
        FLastCustomizePage = page;
    TCustomizeHost host = CustomizeHostOf(main, FUi.Frame(), [this](const TCustomizeOutcome& outcome) {
        if (outcome.TogglePreview)
            if (auto* controller = dynamic_cast<TMailController*>(CommandTargets()))
                controller->PreviewMenuClick();
        Applied();
    });
    host.LastPage = &FLastCustomizePage;
    TFrmCustomize dialog(std::move(host), FUi.Frame());
    dialog.ShowPage(FLastCustomizePage);
    dialog.exec();
}

void TSettingsBindings::ReopenFolders(const TOptionsOutcome& outcome)
{
    auto* controller = dynamic_cast<TMailController*>(CommandTargets());
    if (!controller)
        return;
    if (outcome.MailFolderChanged) {
        controller->OpenMailbox(controller->GetMailbox(QStringLiteral("In")), false);
        return;
    }
    TtwMailbox* shown = controller->ShownMailbox();
    if (!outcome.AddToTopChanged || !shown)
        return;
    // The index is written first: reopening reads it in the new order.
    shown->SaveIndex();
    controller->OpenMailbox(shown, false);
}

void TSettingsBindings::Applied()
{
    TFrmApp* frame = FUi.Frame();
    if (!frame)
        return;
    Q_EMIT frame->SettingsApplied();
    if (frame->GetView() == mvToday)
        frame->DisplayToday();
}
