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
    // The template menus: a new message from the template, or the selected
    // messages answered with it.
    const auto templates = [this](std::function<void(TCommandTargets&, const QString&)> run) {
        return [this, run] {
            TFrameMenus::TRuntimeEntries entries;
            entries.Captions = FMain.Services().Templates->TemplateNames();
            entries.Captions.sort(Qt::CaseInsensitive);
            entries.Empty = QStringLiteral("--- None ---");
            entries.Last = QStringLiteral("Organize Templates...");
            entries.LastCommand = TMenuCommand::EditTemplates;
            entries.Run = [names = entries.Captions, run](int index) {
                if (TCommandTargets* targets = CommandTargets())
                    run(*targets, names.value(index));
            };
            return entries;
        };
    };
    Menus->SetRuntime(TRuntimeMenu::Templates, templates([](TCommandTargets& targets, const QString& name) {
        targets.btnSendClick(name, QString());
    }));
    Menus->SetRuntime(TRuntimeMenu::ReplyTemplates, templates([](TCommandTargets& targets, const QString& name) {
        targets.ResendWithTemplate(rkReply, name, QString());
    }));
}
