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

namespace {

// The account menus, made each time one opens: the enabled mail accounts,
// "<none>" only when there is no account at all. The entry is the sender;
// its caption names the account.
TFrameMenus::TRuntimeEntries InitAccounts(TFrmMain& main)
{
    TFrameMenus::TRuntimeEntries entries;
    TtwAccounts* accounts = main.Accounts();
    if (accounts)
        for (int i = 0; i < accounts->Count(); ++i)
            if (const TtwAccount* account = accounts->Items(i); account->Enabled && account->Protocol != apNNTP)
                entries.Captions << account->Name;
    if (!accounts || accounts->Count() == 0)
        entries.Empty = QStringLiteral("<none>");
    entries.Last = QStringLiteral("Accounts Setup...");
    entries.LastCommand = TMenuCommand::Accounts1Click;
    entries.RunsCommand = TMenuCommand::CheckAccountClick;
    return entries;
}

// The template menus, made each time one opens: a new message from the
// template, or the selected messages answered with it (command); the entry
// is the sender, its caption the name.
TFrameMenus::TRuntimeEntries InitTemplates(TFrmMain& main, TMenuCommand command)
{
    TFrameMenus::TRuntimeEntries entries;
    entries.Captions = main.Services().Templates->TemplateNames();
    entries.Captions.sort(Qt::CaseInsensitive);
    entries.Empty = QStringLiteral("--- None ---");
    entries.Last = QStringLiteral("Organize Templates...");
    entries.LastCommand = TMenuCommand::OrganizeTemplates;
    entries.RunsCommand = command;
    return entries;
}

} // namespace

void TFrmApp::InitRuntimeMenus()
{
    Menus->SetRuntime(TRuntimeMenu::Accounts, [this] { return InitAccounts(FMain); });
    Menus->SetRuntime(TRuntimeMenu::Scripts, [this] {
        TFrameMenus::TRuntimeEntries entries;
        entries.Captions = ScriptMenuNames(FMain.ScriptsFolder);
        entries.Empty = QLatin1String(kNoScriptsFound);
        // The entry is the sender; its caption names the script.
        entries.RunsCommand = TMenuCommand::RunScriptMenu;
        return entries;
    });
    Menus->SetRuntime(TRuntimeMenu::Templates, [this] { return InitTemplates(FMain, TMenuCommand::NewFromTemplate); });
    Menus->SetRuntime(TRuntimeMenu::ReplyTemplates,
                      [this] { return InitTemplates(FMain, TMenuCommand::DoReplyWithTemplate); });
}
