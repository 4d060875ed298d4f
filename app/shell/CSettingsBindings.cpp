/*
 * Opens the options and customize dialogs from the program's commands and from the mail
 * controller's hooks, both through the same TSettingsDialogs. Changed options come back to the
 * controller, which reopens its folders.
 */
#include "app/shell/CSettingsBindings.h"

#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FMailboxPickRows.h"
#include "shell/COptionsState.h"
#include "shell/FMain.h"

void TSettingsBindings::Bind(TFrmMain* main)
{
    // The routes call into FDialogs, so they go first.
    FRoutes.reset();
    FDialogs.reset();
    // The mail controller must already be running when this unit is bound; without it no dialogs
    // or routes are made.
    auto* controller = main ? RunningMailController() : nullptr;
    if (!controller)
        return;
    FDialogs.emplace(*main, FUi,
                     TSettingsDialogs::TMailHooks{
                         MailboxPickRows(main->MailFrame()),
                         [controller](const TOptionsOutcome& outcome) {
                             controller->ReopenFolders(outcome.MailFolderChanged, outcome.AddToTopChanged);
                         },
                         [controller] { controller->PreviewMenuClick(); }});
    FRoutes.emplace(
        main->Commands(), [this] { FDialogs->ShowOptions(std::nullopt); },
        [this](int page) { FDialogs->ShowCustomize(page); });
    // The controller outlives this binding: its hooks reach the dialogs only while they are bound.
    controller->OnShowSettings = [this](const QString& caption) {
        if (FDialogs)
            FDialogs->ShowOptions(caption);
    };
    controller->OnCustomize = [this](int page) {
        if (FDialogs)
            FDialogs->ShowCustomize(page);
    };
}
