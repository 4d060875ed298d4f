/*
 * Stands between the network checks and the rest of the program: it supplies settings, accounts
 * and mailboxes, gathers what the checks report and turns that into alerts, status texts and
 * animation. DoCheckMail starts the check of one account, AccountReceivedNewMail adds up the
 * alerts, and CheckMailEnded saves the folders, announces the result, signals the end and starts
 * approved rechecks. The alerts are shared by all accounts of a check, so ClearNewMailAlerts has
 * to run before the first account reports.
 */
#include "shell/CMainNetworkHost.h"

#include "foundation/FProcs.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "shell/CMainStoreHost.h"
#include "shell/CServerRoot.h"
#include "shell/CTrayAnimation.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"
#include "shell/IProgressTasks.h"
#include "shell/IMailServices.h"
#include "shell/IUiServices.h"

#include <QTimer>

namespace {

constexpr int kStatusError = 1;
constexpr int kStatusCancelled = 2;
constexpr int kStatusNewMail = 4;

} // namespace

void TMainNetworkHost::AccountReceivedNewMail(TtwAccount* mailAccount)
{
    TtwAccounts* accounts = Accounts();
    // The account is looked up again by name, so the flags are read from and set on the entry in
    // the list. Null or an account no longer listed raises no alert.
    TtwAccount* account = mailAccount && accounts ? accounts->FindAccount(mailAccount->Name) : nullptr;
    if (!account)
        return;
    account->NewMailReceived = true;
    Alerts.NewMail = true;
    // Alerts add up over the accounts: if the first asks for a sound and the second does not,
    // Sound stays true.
    Alerts.Console = Alerts.Console || account->TavoConsoleAlert;
    Alerts.Sound = Alerts.Sound || account->Sound;
    Alerts.Notice = Alerts.Notice || account->MsgAlert;
    Alerts.Led = Alerts.Led || account->LEDAlert;
}

void TMainNetworkHost::ClearNewMailAlerts()
{
    Alerts = {};
    FFlags.AttachmentsSaved = false;
    Busy.CheckRunning = true;
}

void TMainNetworkHost::ToggleOnline()
{
    // A reference, so the flip changes the setting itself before the view is told.
    bool& online = FMain.Settings.Program.OnLine;
    online = !online;
    if (Busy.View)
        Busy.View->ShowOnlineState(online);
}

void TMainNetworkHost::StopAllTasks()
{
    if (IProgressTasks* tasks = ProgressTasks())
        tasks->CancelAllTasks();
}

bool TMainNetworkHost::AskSmtpPassword(std::function<void()> answered)
{
    // With SMTP login switched off no password is needed; the result is false and the callback is
    // not called, so the caller has to go on by itself.
    if (!FMain.Settings.Mail.SMTPAuth)
        return false;
    return FMain.Settings.ReadSecretLater(TMainSettings::TSecret::Smtp, std::move(answered));
}

TNetworkSettings TMainNetworkHost::NetworkSettings() const
{
    // The values are copied, so a check that holds the result is not affected by later changes to
    // the settings. The password is taken as it stands at this moment.
    const TProgramSettings& program = FMain.Settings.Program;
    const TMailSettings& mail = FMain.Settings.Mail;
    TNetworkSettings settings;
    settings.ThreadLimit = program.ThreadLimit;
    settings.ErrorsToFront = program.ErrorsToFront;
    settings.VirusScan = program.VirusScan;
    settings.VirusScanner = program.VirusScanner;
    settings.VirusParam = program.VirusParam;
    settings.VirusExt = program.VirusExt;
    settings.ThreadDelay = program.ThreadDelay;
    settings.TimeOut = program.TimeOut;
    settings.SMTP = mail.SMTP;
    settings.SMTPAuth = mail.SMTPAuth;
    settings.SMTPUser = mail.SMTPUser;
    settings.SMTPPass = mail.SMTPPass;
    settings.SMTPAuthType = mail.SMTPAuthType;
    settings.SMTPSSL = mail.SMTPSSL;
    settings.SMTPTLS = mail.SMTPTLS;
    return settings;
}

QStringList& TMainNetworkHost::NetworkLog() { return FMain.ProgressLog; }
TtwAccounts* TMainNetworkHost::Accounts() const { return FMain.Accounts(); }
bool TMainNetworkHost::Closing() const { return FMain.Closing; }
bool TMainNetworkHost::DebugLog() const { return FMain.NetTrace; }

void TMainNetworkHost::AddDebugLines(const QStringList& lines) { FMain.SaveDebug(lines); }

void TMainNetworkHost::DoGoOnline()
{
    // Progress is reset only when Busy reports true, so a call it answers with false leaves a
    // running display alone.
    if (Busy.DoGoOnline(FMain.Settings.Program.ErrorsWhileOnline)) {
        FProgress = 0;
        FProgressCaption.clear();
    }
}

// Rows still running keep the busy state's controls.
void TMainNetworkHost::DoGoOffline()
{
    const bool workLeft = ProgressTasks() && ProgressTasks()->Busy();
    Busy.DoGoOffline(workLeft, FMain.Settings.Program.ErrorsWhileOnline);
    if (workLeft)
        return;
    FProgress = 0;
    FProgressCaption.clear();
}

bool TMainNetworkHost::HasNewMail() const
{
    return Alerts.NewMail || Alerts.Console || Alerts.Sound || Alerts.Notice || Alerts.Led;
}

void TMainNetworkHost::AnimateStop()
{
    if (Animation)
        Animation->AnimateStop();
}

// The animation plays the sound and shows the notice the arrival asked for.
void TMainNetworkHost::AnimateNewMail()
{
    if (!Animation)
        return;
    // Requests are added to those the animation still has pending, so an earlier arrival's sound
    // or notice is not lost when this one asks for none.
    Animation->SoundPending = Animation->SoundPending || Alerts.Sound;
    Animation->NoticePending = Animation->NoticePending || Alerts.Notice;
    Animation->LedAlert = Animation->LedAlert || Alerts.Led;
    Animation->ConsolePending = Animation->ConsolePending || Alerts.Console;
    // Sound and notice now belong to the animation; left set, they would be requested again by the
    // next call. Console stays for CheckMailEnded, and NewMail stays so that HasNewMail still
    // answers true.
    Alerts.Sound = Alerts.Notice = false;
    Animation->AnimateNewMail();
}

void TMainNetworkHost::UpdateStatusMessage(int kind, const QString& text)
{
    FMain.StoreHost().UpdateStatusMessage(kind, text);
}

// The status text's counts follow the store's notices on the shown folder.
void TMainNetworkHost::UpdateStatusBar() {}

void TMainNetworkHost::SetProgress(int percent, const QString& caption)
{
    FProgress = percent;
    FProgressCaption = caption;
    // The second argument tells whether there is a caption: 40 with an empty caption passes 40 and
    // false.
    if (Busy.View)
        Busy.View->ShowProgressValue(percent, !caption.isEmpty());
}

void TMainNetworkHost::DoCheckMail(TtwAccount& account)
{
    // Counted before anything else, because TMainMailCheck::Check compares this number to learn
    // whether its request started a check.
    ++FChecksStarted;
    IProgressTasks* tasks = ProgressTasks();
    const int slot = tasks ? tasks->AddTask(QStringLiteral("Checking mail for %1").arg(account.Name), nullptr) : -1;
    // With a thread starter bound, the check goes on after this call and the row stays open under
    // its slot. Without one, the account is released and the row closed at once, so neither stays
    // busy. The slot is -1 when no task list is bound.
    if (StartCheckThread) {
        StartCheckThread(account, FMain.Settings.Program.ThreadDelay, slot);
        return;
    }
    account.SetBusy(false);
    if (tasks)
        tasks->EndTask(slot);
}

void TMainNetworkHost::CheckMailEnded()
{
    // Saving comes first, so the alert, the end callbacks and a recheck all find the folders
    // written, and a save error is reported before the result.
    SaveFolderState();
    const TProgramSettings& program = FMain.Settings.Program;
    if (Alerts.Console && program.UseTavoConsole) {
        // Cleared before the callback, so a second end does not raise the same alert again. If the
        // console is switched off in the settings, the flag stays set until the next reset.
        Alerts.Console = false;
        if (OnConsoleAlert)
            OnConsoleAlert();
    }
    // An animation still running from an earlier check also counts: with NewMail false and
    // NewMailAnimating true the text is still "You have new mail."
    if (Alerts.NewMail || (Animation && Animation->NewMailAnimating)) {
        UpdateStatusMessage(kStatusNewMail, QStringLiteral("You have new mail."));
        if (Busy.View)
            Busy.View->RefreshOverview();
    } else {
        UpdateStatusMessage(kStatusCancelled, QStringLiteral("No new mail."));
    }
    if (OnCheckMailEnded)
        OnCheckMailEnded();
    StartRechecks();
}

// What the check changed in the folders is on disk before anything else runs.
void TMainNetworkHost::SaveFolderState()
{
    IMailStore* store = FMain.MailStore();
    if (!store)
        return;
    // Failures of both trees gather in one list, so a folder that cannot be saved in the local
    // tree does not keep the system tree from being saved, and the user gets a single message.
    QStringList failures;
    for (TtwMailboxes* tree : {&store->LocalTree(), &store->SystemTree()}) {
        tree->SaveAllSettings(&failures);
        tree->SaveAllIndexes(&failures);
        tree->RefreshNodes();
    }
    if (!failures.isEmpty())
        UpdateStatusMessage(kStatusError, QStringLiteral("Could not save: ") + failures.join(QStringLiteral(", ")));
}

void TMainNetworkHost::SaveNewMailIndex()
{
    TtwMailbox* list = NewMailList();
    // Written only when the index is in memory and has unsaved changes; otherwise the call does
    // nothing and reports nothing.
    if (list && list->IndexLoaded && !list->IndexSaved && !list->SaveIndex())
        UpdateStatusMessage(kStatusError, QStringLiteral("The New Mail list could not be saved."));
}

void TMainNetworkHost::SendQueuedMessages()
{
    // The automatic run ends the AutoSend state a "/q" start waits on.
    FMain.Services().SendQueue->SendQueued(true, [this] { FFlags.AutoSend = false; });
}

void TMainNetworkHost::HangUp()
{
    // The flag is true just for the length of the call, so code reached from HangUp can tell that
    // the line is being worked on.
    FFlags.Dialling = true;
    DialUp.HangUp();
    FFlags.Dialling = false;
}

void TMainNetworkHost::CancelDialUp()
{
    DialUp.DisconnectModem1Click();
    FFlags.Dialling = false;
}

void TMainNetworkHost::CloseProgram() { FMain.Close(); }

TtwMailbox* TMainNetworkHost::GetMailbox(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    return FMain.StoreHost().GetMailbox(name);
}

TtwMailbox* TMainNetworkHost::VerifyAndCreateMailbox(const QString& name, const QString& fallback)
{
    // The wanted mailbox comes first, then the fallback, and only the fallback is ever created. A
    // missing or empty name therefore ends in the fallback and makes no new folder of that name.
    if (TtwMailbox* mailbox = GetMailbox(name))
        return mailbox;
    if (TtwMailbox* mailbox = GetMailbox(fallback))
        return mailbox;
    return FMain.MailStore()->CreateMailbox(fallback);
}

// Only server-bound folders carry an account: the online folders of the
// system tree first, then any of the local tree. Without one the account's
// server root is made, so what a check leaves on the server is recorded.
TtwMailbox* TMainNetworkHost::FindAccountMailbox(const TtwAccount& account)
{
    IMailStore* store = FMain.MailStore();
    if (TtwMailbox* mailbox = store->SystemTree().FindAccountMailbox(&account))
        return mailbox;
    if (TtwMailbox* mailbox = store->LocalTree().FindAccountMailbox(&account))
        return mailbox;
    TtwAccounts* accounts = Accounts();
    TtwAccount* live = accounts ? accounts->FindAccount(account.Name) : nullptr;
    // The addresses must match, not just the names: a server root is bound only to the account
    // object in the list, while a copy of it gets null.
    return live == &account ? BindServerRoot(*store, *live) : nullptr;
}

TtwMailbox* TMainNetworkHost::NewMailList() { return FMain.MailStore()->SystemMailbox(mtNewMail); }
TtwMailboxes* TMainNetworkHost::MailTree() { return &FMain.MailStore()->LocalTree(); }

TtwAccount* TMainNetworkHost::DefaultAccount() { return FMain.DefaultAccount; }

// The message waits in Out, queued, for the next send.
void TMainNetworkHost::QueueUnsentMessage(TmsMessage& message)
{
    HangUp();
    if (IProgressTasks* tasks = ProgressTasks())
        tasks->EndOnline();
    AnimateStop();
    // The old status is removed before Q is written, and both steps come before StoreAsEml, so the
    // stored message carries the queued mark.
    DeleteHeaderField(message.Headers, QStringLiteral("Status"));
    SetHeaderField(message.Headers, QStringLiteral("Status"), QStringLiteral("Q"));
    TtwMailbox* out = FMain.MailStore()->SystemMailbox(mtOut);
    if (!out || !out->StoreAsEml(&message, nullptr, true, false))
        UpdateStatusMessage(kStatusError, QStringLiteral("The unsent message could not be queued in Out."));
}

void TMainNetworkHost::CertificateRefused(const QString& account, const QString& fingerprint, const QString& reason)
{
    TtwAccounts* accounts = Accounts();
    TtwAccount* live = accounts ? accounts->FindAccount(account) : nullptr;
    // No question is asked for an account that has since been removed, or while the program is
    // about to quit and an open dialog would hold it up.
    if (!live || FFlags.QuitAfterOnline || FMain.QuitRequested || FMain.Closing)
        return;
    if (!FCertificates.Ask(*live, fingerprint, reason, FMain.Ui()))
        return;
    QString error;
    // A failed save is only reported; the recheck still goes ahead, as the account in memory was
    // already put to the user.
    if (!FMain.SaveAccounts(&error))
        UpdateStatusMessage(kStatusError, QStringLiteral("The accounts could not be saved: ") + error);
    // An account refused more than once is rechecked once.
    if (!FRecheck.contains(live->Name))
        FRecheck << live->Name;
    // While a check runs, the names wait for CheckMailEnded; with none running, no end would come
    // to pick them up, so they start here.
    if (!FMain.Services().MailCheck->Running())
        StartRechecks();
}

// The check that met the certificate has ended: the approved accounts once more.
void TMainNetworkHost::StartRechecks()
{
    if (FRecheck.isEmpty())
        return;
    // The names are joined with the line break that Check splits on, and the list is emptied
    // before the check starts, so a refusal during the recheck is collected afresh.
    const QString names = FRecheck.join(u'\n');
    FRecheck.clear();
    // The zero timer lets the current call return first, and with the controller as context it
    // does not fire once the controller is destroyed. Passing false makes this a user's check of
    // named accounts, so nothing is sent after it.
    QTimer::singleShot(0, &FMain, [main = &FMain, names] { main->Services().MailCheck->CheckMail(names, false); });
}
