// TFrmMain: commands of later starts, the end of the desktop session and the
// update command.
#include "shell/CFrmMainInstance.h"

#include "shell/FMain.h"
#include "shell/ICommandTargets.h"
#include "shell/IUiServices.h"

namespace {

// The run mode of scripts that a later start hands over.
constexpr int kInstanceScriptMode = 6;

} // namespace

bool TFrmMain::QueryEndSession()
{
    // The answer to the desktop is whatever EndSession returns, so a refusal there reaches the
    // caller unchanged.
    return EndSession(true);
}

void TFrmMain::CheckforUpdate1Click()
{
    FServices.UpdateCheck->CheckForUpdate(false);
}

TMainInstanceTarget::TMainInstanceTarget(TFrmMain& main)
    : Main(main)
{
}

bool TMainInstanceTarget::IsStarting()
{
    // Loading counts as starting too, so the receiver drops commands until both flags are clear.
    return Main.Starting || Main.Loading;
}

bool TMainInstanceTarget::IsClosing()
{
    return Main.Closing;
}

bool TMainInstanceTarget::IsPrivacyScreenOpen()
{
    // An unbound std::function tests false and ends the expression there; calling it empty would
    // throw std::bad_function_call.
    return PrivacyScreenOpen && PrivacyScreenOpen();
}

bool TMainInstanceTarget::IsCopyProgressOpen()
{
    return CopyProgressOpen && CopyProgressOpen();
}

void TMainInstanceTarget::ShowMainWindow()
{
    Main.Ui().ShowFrame();
    Main.Ui().RestoreFrame();
}

void TMainInstanceTarget::ReinstallMailer()
{
    Main.Services().Registration->RegisterDefaultMailer(true);
    Main.Services().Registration->RegisterEmlAssociation(true);
}

bool TMainInstanceTarget::IsUILocked()
{
    return Main.UILocked;
}

void TMainInstanceTarget::SaveAllInformation()
{
    Main.SaveAllInformation();
}

void TMainInstanceTarget::SetUILocked(bool locked)
{
    Main.UILocked = locked;
}

void TMainInstanceTarget::ReloadPimData()
{
    // RestoreFromWait calls this while UILocked is still set and clears the flag afterwards.
    Main.LoadDatabases();
}

void TMainInstanceTarget::NewMessageTo(const QString& mailto)
{
    TComposeRequest request;
    request.Address = mailto;
    // The text comes from a mailto address, where a space is written as %20, so it has to be
    // decoded before use.
    request.PercentDecode = true;
    Main.Ui().OpenComposeWindow(request);
}

void TMainInstanceTarget::NewMessageWithAttachments(const QStringList& files)
{
    // Only the attachments are filled in; Address and PercentDecode keep their defaults, as file
    // names are not mailto text.
    TComposeRequest request;
    request.Attachments = files;
    Main.Ui().OpenComposeWindow(request);
}

void TMainInstanceTarget::OpenNewsAddress(const QString& address)
{
    // Without registered command targets the address is dropped silently; the receiver has already
    // shown the main window by then.
    if (ICommandTargets* targets = CommandTargets())
        targets->GoToNewsgroup(address);
}

void TMainInstanceTarget::ShowMessageFile(const QString& fileName)
{
    Main.Ui().OpenMessageWindow(fileName);
}

void TMainInstanceTarget::EditMessageFile(const QString& fileName)
{
    TComposeRequest request;
    // EditFile makes the file the message being written, whereas Attachments would add it to a new
    // one.
    request.EditFile = fileName;
    Main.Ui().OpenComposeWindow(request);
}

bool TMainInstanceTarget::IsScriptRunning()
{
    return ScriptRunning && ScriptRunning();
}

void TMainInstanceTarget::RunScriptFile(const QString& fileName)
{
    Main.Services().Scripts->RunScriptFile(fileName, kInstanceScriptMode);
}

void TMainInstanceTarget::CheckAllMail()
{
    Main.Services().MailCheck->CheckAllMail({});
}

void TMainInstanceTarget::SendQueuedMessages()
{
    // The true asks for the queue's unattended mode, since nobody at this window started the
    // sending.
    Main.Services().SendQueue->SendQueued(true, {});
}
