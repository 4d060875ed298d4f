/*
 * Opens the options and customize dialogs over the running program and spreads what they saved.
 * Each opening builds a host, points it at a page number kept here, and runs the dialog modally.
 * After a save the host's callback returns here, where Applied() lets the frame signal its panes;
 * the mail hooks that are set do their part.
 */
#include "shell/forms/FSettingsDialogs.h"

#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FCustomizeHost.h"
#include "shell/forms/FSettingsHost.h"
#include "shell/forms/FUiServices.h"

#include <QPointer>

// An empty caption selects no entry, so the dialog stays on the quoting page its constructor put
// up.
void TSettingsDialogs::ShowOptions(const std::optional<QString>& caption)
{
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
    // The dialog shows the passwords, each as the secret store gives it:
    // the store may wait on the user's unlock, and the dialog does not.
    QPointer<TfrmSettingsPIM> shown(&dialog);
    const std::pair<TMainSettings::TSecret, const char*> secrets[] = {
        {TMainSettings::TSecret::Smtp, "SMTPPass"},
        {TMainSettings::TSecret::DialUp, "DialUpPass"},
        {TMainSettings::TSecret::Proxy, "ProxyPassword"}};
    // An answer that comes after the dialog is destroyed finds a null pointer and is dropped.
    for (const auto& [which, key] : secrets)
        FMain.Settings.ReadSecretLater(which, [shown, key = QString::fromLatin1(key)] {
            if (shown)
                shown->TakeLoaded(key);
        });
    dialog.exec();
}

void TSettingsDialogs::ShowCustomize(int page)
{
    // Kept even if the dialog is then cancelled: after ShowCustomize(2), a call with -1 starts
    // from 2 unless another page was set through LastPage.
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
