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
        if (TtwAccounts* accounts = FMain.Accounts())
            for (int i = 0; i < accounts->Count(); ++i)
                entries.Captions << accounts->Items(i)->Name;
        entries.Run = [names = entries.Captions](int index) {
            if (TCommandTargets* targets = CommandTargets())
                targets->CheckMail(names.value(index));
        };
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
}
