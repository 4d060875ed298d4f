#include "app/mail/CRemoteWindowBindings.h"

#include "foundation/CIniFile32.h"
#include "foundation/IUiPrompts.h"
#include "mail/transport/FRemote.h"
#include "mail/transport/forms/FRemoteForm.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

TRemoteWindowBindings::TRemoteWindowBindings(TFormUiServices& ui) : FUi(ui) {}

TRemoteWindowBindings::~TRemoteWindowBindings() { FreeWindow(); }

void TRemoteWindowBindings::FreeWindow()
{
    delete FWindow.data();
    FRemote.reset();
    FUi.OnRemoteWindowAccount = nullptr;
}

void TRemoteWindowBindings::Bind(TFrmMain* main)
{
    FRoutes.reset();
    FreeWindow();
    FMain = main;
    if (!main)
        return;
    FRoutes.emplace(main->Commands(), [this] { ViewMessagesonServer1Click(); });
    FUi.OnRemoteWindowAccount = [this](QString& account) {
        if (!FWindow)
            return false;
        account = FRemote->AccountName;
        return true;
    };
}

TFrmRemoteForm* TRemoteWindowBindings::Window() const { return FWindow; }

void TRemoteWindowBindings::ViewMessagesonServer1Click()
{
    if (!FMain)
        return;
    if (!FWindow) {
        const TProgramSettings& program = FMain->Settings.Program;
        if (program.PassRemote && !FMain->CheckPrivacyPassword()) {
            UiPrompts().ShowMessage(QStringLiteral("Incorrect password!"), TMessageKind::Error);
            return;
        }
        // A window closed empty leaves its object for the next one.
        if (!FRemote)
            FRemote = std::make_unique<TFrmRemote>(*FMain->Accounts());
        FRemote->Settings.TopLines = program.TopLines;
        FRemote->Settings.JunkSensitivity = program.JunkSensitivity;
        FRemote->Settings.TimeOut = program.TimeOut;
        FRemote->Settings.VirusExt = program.VirusExt;
        FRemote->Settings.Debug = FMain->DebugLog;
        if (program.PassRemote)
            FRemote->CheckPrivacyPassword = [main = FMain] { return main->CheckPrivacyPassword(); };
        FRemote->LoadIni(TIniFile32(FMain->DataFolder + FMain->SettingsFileName));
        FRemote->Init(program.RemoteDefault);
        const QStringList columns(program.UserCol.begin(), program.UserCol.end());
        FWindow = new TFrmRemoteForm(*FRemote, columns);
        FWindow->OnSaveSettings = [this] { SaveSettings(); };
        FWindow->OnFreed = [this](const QString& account) {
            if (FMain)
                FMain->Settings.Program.RemoteDefault = account;
            FWindow->deleteLater();
            FWindow = nullptr;
        };
    }
    FWindow->show();
    FWindow->raise();
    FWindow->activateWindow();
}

void TRemoteWindowBindings::SaveSettings()
{
    if (!FMain || !FRemote)
        return;
    TIniFile32 ini(FMain->DataFolder + FMain->SettingsFileName);
    FRemote->SaveIni(ini);
    QString error;
    if (!ini.UpdateFile(&error))
        UiPrompts().SetStatusText(1, error);
}
