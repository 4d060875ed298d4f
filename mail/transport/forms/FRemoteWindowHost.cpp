/*
 * Opens the remote mail window and keeps the TFrmRemote behind it. MakeWindow copies the program
 * settings into the remote and loads its own keys before it builds the window, whose constructor
 * reads them. Each close saves through SaveSettings. A window closed empty is dropped and the next
 * one is built on the same remote, while one closed with rows or a run is only hidden and shown
 * again.
 */
#include "mail/transport/forms/FRemoteWindowHost.h"

#include "foundation/CIniFile32.h"
#include "foundation/CPositionSettings.h"
#include "foundation/IUiPrompts.h"
#include "mail/transport/FRemote.h"
#include "mail/transport/forms/FRemoteForm.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"
#include "shell/forms/FWidgetSettings.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

// Its place and column widths in "position.ini".
const QString kRemotePlacement = QStringLiteral("RemoteWindow");

// The columns run wider than the window and scroll: each takes its stored
// width as it is, none fills the view.
void LoadRemoteWidths(const TIniFile32& positions, QHeaderView* header)
{
    QList<TColumnWidth> columns;
    // The present widths go in as starting values, and a result of 0 or less leaves the section as
    // it is.
    for (int i = 0; i < header->count(); ++i)
        columns << TColumnWidth{header->sectionSize(i), !header->isSectionHidden(i)};
    ::LoadColumnWidths(positions, kRemotePlacement, columns);
    for (int i = 0; i < header->count(); ++i)
        if (columns[i].Width > 0)
            header->resizeSection(i, columns[i].Width);
}

} // namespace

TRemoteWindowHost::TRemoteWindowHost(IMailFrame& frame) : FFrame(frame) {}

TRemoteWindowHost::~TRemoteWindowHost()
{
    // The window goes before the remote, because its destructor still reads the remote's View.
    delete FWindow.data();
}

TFrmRemoteForm* TRemoteWindowHost::Window() const
{
    return FWindow;
}

bool TRemoteWindowHost::WindowAccount(QString& account) const
{
    // Without a window the caller's account is left untouched.
    if (!FWindow)
        return false;
    account = FRemote->AccountName;
    return true;
}

void TRemoteWindowHost::ViewMessagesonServer1Click()
{
    // MakeWindow runs only when there is no window; a hidden one comes back with its list.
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
    if (TIniFile32* positions = FFrame.PositionFile()) {
        LoadFormPosition(*positions, kRemotePlacement, FWindow);
        LoadRemoteWidths(*positions, FWindow->IndexTree->header());
    }
    FWindow->OnSaveSettings = [this] { SaveSettings(); };
    FWindow->OnFreed = [this](const QString& account) {
        FFrame.ChangeSettings([&account](TMainSettings& settings) { settings.Program.RemoteDefault = account; });
        // The window's closeEvent is still running here, so deletion has to wait for the event
        // loop. Clearing FWindow at once lets a new window be made before the old one is gone.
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
    if (TIniFile32* positions = FFrame.PositionFile()) {
        SaveFormPosition(*positions, kRemotePlacement, FWindow);
        SaveColumnWidths(*positions, kRemotePlacement, FWindow->IndexTree->header());
    }
    TIniFile32 ini(FFrame.DataFolder() + FFrame.SettingsFileName());
    FRemote->SaveIni(ini);
    QString error;
    // A failed write only puts its error in the status bar; the window closes all the same.
    if (!ini.UpdateFile(&error))
        UiPrompts().SetStatusText(1, error);
}
