/*
 * Connects the script interpreter to its surroundings. The main host passes each request on to the
 * main window, the mail store, the command functions or a bound callback, and keeps working when a
 * callback is not bound: the request then does nothing or gives an empty answer. The console host
 * has no main window and derives its folders from one data folder.
 */
#include "automation/CScriptHosts.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "shell/IMailStore.h"
#include "shell/CInternalCommand.h"
#include "shell/CSoundPlayer.h"
#include "shell/CCommandRouter.h"
#include "shell/FMain.h"
#include "shell/IProgressTasks.h"
#include "shell/IUiServices.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString WithSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

TScriptFolders TMainScriptHost::Folders() const
{
    TScriptFolders f;
    f.Data = Main.DataFolder;
    f.Temp = Main.TempFolder;
    f.Mail = Main.MailFolder;
    f.Attach = Main.AttachFolder;
    f.Address = Main.AddressFolder;
    f.Scripts = Main.ScriptsFolder;
    f.Signatures = Main.SignaturesFolder;
    f.Templates = Main.TemplatesFolder;
    f.Icons = Main.IconsFolder;
    // A relative users folder is taken from the base data folder, while an absolute one stays as
    // it is. The other folders are copied unchanged.
    f.Users = WithSlash(QDir(Main.BaseDataFolder).absoluteFilePath(Main.UsersFolder));
    f.Help = Main.HelpFolder;
    f.Skins = Main.SkinsFolder;
    return f;
}

QString TMainScriptHost::CurrentMailbox() const
{
    const TtwMailbox* shown = Main.Ui().ShownMailbox();
    return shown ? shown->GetPath(false, false) : QString();
}

TtwAccounts* TMainScriptHost::Accounts() const
{
    return Main.Accounts();
}

TtwAccount* TMainScriptHost::DefaultAccount() const
{
    // The check runs before the pointer is read, so the account returned is the one that stands
    // after it.
    return Main.VerifyDefaultAccount() ? Main.DefaultAccount : nullptr;
}

IMailStore* TMainScriptHost::MailStore() const
{
    return Main.MailStore();
}

void TMainScriptHost::EditMessageFile(const QString& file)
{
    TComposeRequest request;
    request.EditFile = file;
    Main.Ui().OpenComposeWindow(request);
}

void TMainScriptHost::LaunchTarget(const QString& target)
{
    Main.LaunchEventTarget(target);
}

void TMainScriptHost::Beep()
{
    if (OnBeep)
        OnBeep();
}

void TMainScriptHost::PlaySound(const QString& path)
{
    SoundPlayer::Play(path, Main.TempFolder);
}

QString TMainScriptHost::UserSoundFile() const
{
    return Main.Settings.Program.SoundFile;
}

void TMainScriptHost::SetClipboardText(const QString& text)
{
    if (OnSetClipboard)
        OnSetClipboard(text);
}

QString TMainScriptHost::ClipboardText() const
{
    return OnClipboard ? OnClipboard() : QString();
}

void TMainScriptHost::RefreshMailboxes()
{
    Main.Ui().StartupStep(TStartupStep::RebuildFolderTree);
}

// The frame stands for the preview pane's window, which holds no state of its own here.
void TMainScriptHost::RunInternalCommand(const QString& command)
{
    ExecuteInternalCommand(command, TCommandSender{TCommandSender::TKind::Frame, nullptr});
}

void TMainScriptHost::SendMail(const TtwAccount& account, const TScriptMail& mail, std::function<void(bool)> done)
{
    // Without a sender, done is called with false before SendMail returns, so the caller must be
    // ready for the answer at once. Here done must not be empty, as calling an empty std::function
    // throws.
    if (MailSender)
        MailSender->Send(account, mail, std::move(done));
    else
        done(false);
}

bool TMainScriptHost::CompressAllMailboxes(QString* error)
{
    // With no router the command is not run, and that counts as success, as does having no store
    // to ask afterwards.
    if (!CommandRouter())
        return true;
    RunMenuCommand(TMenuCommand::CompressAllMailboxes, TCommandSender{TCommandSender::TKind::Frame, nullptr});
    IMailStore* store = MailStore();
    if (!store)
        return true;
    // The command returns no result here, so failure is read from the trees once it has run. The
    // local tree is asked first, and only the first error found is reported.
    for (const TtwMailboxes* tree : {&store->LocalTree(), &store->SystemTree()})
        if (!tree->CompressError.isEmpty()) {
            if (error)
                *error = tree->CompressError;
            return false;
        }
    return true;
}

void TMainScriptHost::ShowHelp(const QString& path, const QString& anchor, bool modal)
{
    // A modal request without a bound callback falls through to the ordinary help. An empty path
    // opens the script help there, but the callback gets it unchanged.
    if (modal && OnModalHelp)
        OnModalHelp(path, anchor);
    else if (path.isEmpty())
        Main.TavoScriptHelp();
    else
        Main.HelpOnPath(path, anchor);
}

std::optional<QString> TMainScriptHost::AskInput(const TInputRequest& request)
{
    // No value means that no answer was given, which differs from an empty text.
    return OnAskInput ? OnAskInput(request) : std::nullopt;
}

bool TMainScriptHost::Online() const
{
    // Online here means that progress tasks exist and are busy; no connection is tested.
    const IProgressTasks* tasks = ProgressTasks();
    return tasks && tasks->Busy();
}

void TMainScriptHost::SetSecondaryProgress(int percent)
{
    if (OnSecondaryProgress)
        OnSecondaryProgress(percent);
}

void TMainScriptHost::KeepAlive()
{
    // Handlers of waiting events run inside this call, so windows and mail data may have changed
    // when it returns.
    QCoreApplication::processEvents();
}

void TMainScriptHost::RunStarted()
{
    if (OnRunStarted)
        OnRunStarted();
}

void TMainScriptHost::RunEnded()
{
    if (OnRunEnded)
        OnRunEnded();
}

TConsoleScriptHost::TConsoleScriptHost(const QString& dataFolder)
{
    // Made absolute once, so a later change of the working directory does not move the folders.
    // "/srv/tavo" gives "/srv/tavo/" and a mail folder "/srv/tavo/Mail/". Only the names are
    // built; no folder is created here.
    const QString data = WithSlash(QDir(dataFolder).absolutePath());
    FFolders.Data = data;
    // The one folder outside the data folder: the system's own place for temporary files.
    FFolders.Temp = WithSlash(QDir::tempPath());
    FFolders.Mail = data + QStringLiteral("Mail/");
    FFolders.Attach = data + QStringLiteral("Attachments/");
    FFolders.Address = data + QStringLiteral("Addresses/");
    FFolders.Scripts = data + QStringLiteral("Scripts/");
    FFolders.Signatures = data + QStringLiteral("Signatures/");
    FFolders.Templates = data + QStringLiteral("Templates/");
    FFolders.Icons = data + QStringLiteral("Icons/");
    FFolders.Users = data + QStringLiteral("Users/");
    FFolders.Help = data + QStringLiteral("Help/");
    FFolders.Skins = data + QStringLiteral("Skins/");
}
