// The frame's script slots and its run-time sub-menus.
#include "shell/forms/FApp.h"

#include "mail/model/CAccounts.h"
#include "shell/CScriptSlots.h"
#include "shell/FMain.h"
#include "shell/forms/FAppMenus.h"

#include <QAction>

void TFrmApp::InitUserButtons()
{
    bool any = false;
    for (const TScriptSlot& slot : ScriptSlots(FMain.Settings.Scripts)) {
        const QString name = QStringLiteral("MenuUser%1").arg(slot.Digit);
        Menus->SetItemVisible(name, slot.Shown);
        Menus->SetItemEnabled(name, slot.Shown);
        if (slot.Shown)
            Menus->Action(name)->setText(slot.Hint);
        any = any || slot.Shown;
    }
    Menus->SetItemEnabled(QStringLiteral("ScriptRunOnSelected1"), any);
}

void TFrmApp::InitRuntimeMenus()
{
    Menus->SetRuntime(TRuntimeMenu::Accounts, [this] {
        TFrameMenus::TRuntimeEntries entries;
        TtwAccounts* accounts = FMain.Accounts();
        // Enabled mail accounts; "<none>" only when there is no account at all.
        if (accounts)
            for (int i = 0; i < accounts->Count(); ++i)
                if (const TtwAccount* account = accounts->Items(i); account->Enabled && account->Protocol != apNNTP)
                    entries.Captions << account->Name;
        if (!accounts || accounts->Count() == 0)
            entries.Empty = QStringLiteral("<none>");
        entries.Last = QStringLiteral("Accounts Setup...");
        entries.LastCommand = TMenuCommand::Accounts1Click;
        // The entry is the sender; its caption names the account.
        entries.RunsCommand = TMenuCommand::CheckAccountClick;
        return entries;
    });
    Menus->SetRuntime(TRuntimeMenu::Scripts, [this] {
        TFrameMenus::TRuntimeEntries entries;
        entries.Captions = ScriptMenuNames(FMain.ScriptsFolder);
        entries.Empty = QLatin1String(kNoScriptsFound);
        // The entry is the sender; its caption names the script.
        entries.RunsCommand = TMenuCommand::RunScriptMenu;
        return entries;
    });
    // The template menus: a new message from the template, or the selected
    // messages answered with it; the entry is the sender, its caption the name.
    const auto templates = [this](TMenuCommand command) {
        return [this, command] {
            TFrameMenus::TRuntimeEntries entries;
            entries.Captions = FMain.Services().Templates->TemplateNames();
            entries.Captions.sort(Qt::CaseInsensitive);
            entries.Empty = QStringLiteral("--- None ---");
            entries.Last = QStringLiteral("Organize Templates...");
            entries.LastCommand = TMenuCommand::OrganizeTemplates;
            entries.RunsCommand = command;
            return entries;
        };
    };
    Menus->SetRuntime(TRuntimeMenu::Templates, templates(TMenuCommand::NewFromTemplate));
    Menus->SetRuntime(TRuntimeMenu::ReplyTemplates, templates(TMenuCommand::DoReplyWithTemplate));
}
