#include "mail/transport/forms/FRemoteWindowHost.h"

#include "foundation/CIniFile32.h"
#include "foundation/IUiPrompts.h"
#include "mail/transport/FRemote.h"
#include "mail/transport/forms/FRemoteForm.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"

TRemoteWindowHost::TRemoteWindowHost(IMailFrame& frame) : FFrame(frame) {}

TRemoteWindowHost::~TRemoteWindowHost()
{
    delete FWindow.data();
}

TFrmRemoteForm* TRemoteWindowHost::Window() const
{
    return FWindow;
}

bool TRemoteWindowHost::WindowAccount(QString& account) const
{
    if (!FWindow)
        return false;
    account = FRemote->AccountName;
    return true;
}

void TRemoteWindowHost::ViewMessagesonServer1Click()
{
    if (!FWindow && !MakeWindow())
        return;
    FWindow->show();
    FWindow->raise();
    FWindow->activateWindow();
}

bool TRemoteWindowHost::MakeWindow()
{
    const TProgramSettings& program = FFrame.Settings().Program;
    if (program.PassRemote && !FFrame.CheckPrivacyPassword()) {
        UiPrompts().ShowMessage(QStringLiteral("Incorrect password!"), TMessageKind::Error);
        return false;
    }
    // A window closed empty leaves its object for the next one.
    if (!FRemote)
        FRemote = std::make_unique<TFrmRemote>(*FFrame.Accounts());
    CopySettings();
    FRemote->LoadIni(TIniFile32(FFrame.DataFolder() + FFrame.SettingsFileName()));
    FRemote->Init(program.RemoteDefault);
    const QStringList columns(program.UserCol.begin(), program.UserCol.end());
    FWindow = new TFrmRemoteForm(*FRemote, columns);
    FWindow->OnSaveSettings = [this] { SaveSettings(); };
    FWindow->OnFreed = [this](const QString& account) {
        FFrame.ChangeSettings([&account](TMainSettings& settings) { settings.Program.RemoteDefault = account; });
        FWindow->deleteLater();
        FWindow = nullptr;
    };
    return true;
}

void TRemoteWindowHost::CopySettings()
{
    const TProgramSettings& program = FFrame.Settings().Program;
    FRemote->Settings.TopLines = program.TopLines;
    FRemote->Settings.JunkSensitivity = program.JunkSensitivity;
    FRemote->Settings.TimeOut = program.TimeOut;
    FRemote->Settings.VirusExt = program.VirusExt;
    FRemote->Settings.Debug = FFrame.DebugLog();
    if (program.PassRemote)
        FRemote->CheckPrivacyPassword = [frame = &FFrame] { return frame->CheckPrivacyPassword(); };
}

void TRemoteWindowHost::SaveSettings()
{
    TIniFile32 ini(FFrame.DataFolder() + FFrame.SettingsFileName());
    FRemote->SaveIni(ini);
    QString error;
    if (!ini.UpdateFile(&error))
        UiPrompts().SetStatusText(1, error);
}
