#include "shell/forms/FSettingsDialogs.h"

#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FCustomizeHost.h"
#include "shell/forms/FSettingsHost.h"
#include "shell/forms/FUiServices.h"

void TSettingsDialogs::ShowOptions(const std::optional<QString>& caption)
{
    // The dialog shows the passwords.
    FMain.Settings.ReadSecrets();
    TSettingsHost host = SettingsHostOf(FMain, [this](const TOptionsOutcome& outcome) {
        Applied();
        if (FMail.OptionsApplied)
            FMail.OptionsApplied(outcome);
    });
    host.LastPage = &FLastPage;
    host.MailboxRows = FMail.MailboxRows;
    TfrmSettingsPIM dialog(std::move(host), FUi.Frame());
    if (!caption)
        dialog.InitPanelByIndex(FLastPage);
    else if (!caption->isEmpty())
        dialog.InitPanel(*caption);
    dialog.exec();
}

void TSettingsDialogs::ShowCustomize(int page)
{
    if (page >= 0)
        FLastCustomizePage = page;
    TCustomizeHost host = CustomizeHostOf(FMain, FUi.Frame(), [this](const TCustomizeOutcome& outcome) {
        if (outcome.TogglePreview && FMail.TogglePreview)
            FMail.TogglePreview();
        Applied();
    });
    host.LastPage = &FLastCustomizePage;
    TFrmCustomize dialog(std::move(host), FUi.Frame());
    dialog.ShowPage(FLastCustomizePage);
    dialog.exec();
}

void TSettingsDialogs::Applied()
{
    TFrmApp* frame = FUi.Frame();
    if (!frame)
        return;
    Q_EMIT frame->SettingsApplied();
    if (frame->GetView() == mvToday)
        frame->DisplayToday();
}
