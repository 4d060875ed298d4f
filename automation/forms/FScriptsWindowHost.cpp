// What the scripts window sees of the running program: the interpreter, the
// toolbar's script buttons and their settings, the lists behind a setting's
// choices, and help.
#include "automation/forms/FAutomationWindows.h"

#include "foundation/FListFillers.h"
#include "mail/model/CAccounts.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

void TAutomationWindows::AddScriptsHost(TAutomationHost& host)
{
    TFrmMain* main = FMain;
    host.Parser = FParser;
    host.ScriptButtons = &main->Settings.Scripts;
    host.SettingsFile = main->DataFolder + main->SettingsFileName;
    host.RebuildScriptButtons = [this] {
        if (TFrmApp* frame = FUi.Frame()) {
            frame->InitUserButtons();
            frame->InitWinToolbar();
        }
    };
    host.ScriptChoices.mailboxes = [this] { return MailboxPaths(); };
    host.ScriptChoices.accounts = [main] {
        QStringList names;
        if (const TtwAccounts* accounts = main->Accounts())
            for (int i = 0; i < accounts->Count(); ++i)
                names << accounts->Items(i)->Name;
        return names;
    };
    host.HelpOnPath = [main](const QString& file, const QString& anchor) { main->HelpOnPath(file, anchor); };
}
