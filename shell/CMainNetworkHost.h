// The controller as the host of the network jobs: its run-time flags, the
// progress log, the mailboxes of its store, its status texts and the steps at
// the start and end of online work. The controller owns it; app/ binds it
// (SetNetworkHost) and gives it the way to start an account's check thread.
#pragma once
#include "shell/CCertificateApproval.h"
#include "shell/CDialUpControl.h"
#include "shell/CNetworkBusyState.h"
#include "shell/INetworkHost.h"

#include <functional>

class IMailStore;
class TFrmMain;
class TTrayAnimation;

// The one-shot alerts an arrival raises, as the account's alert options ask;
// the start of a check clears them.
struct TNewMailAlerts {
    bool NewMail = false;
    bool Console = false;
    bool Sound = false;
    bool Notice = false;
    bool Led = false;
};

class TMainNetworkHost final : public INetworkHost {
public:
    explicit TMainNetworkHost(TFrmMain& main) : FMain(main) {}

    // Creates and starts the check thread of an account for its progress row
    // (startDelay in seconds). Unbound, the row ends at once.
    std::function<void(TtwAccount& account, int startDelay, int taskSlot)> StartCheckThread;
    // Once after the last check of a run ended.
    std::function<void()> OnCheckMailEnded;
    // A check ended after mail arrived for an account that shows the console.
    std::function<void()> OnConsoleAlert;
    // The e-mail console as a check's start sees it: open and active while the
    // program is active; and its refill from the New Mail list. Unbound: no console.
    std::function<bool()> ConsoleInFront;
    std::function<void()> RefillConsole;
    // The controller's tray animation; the window kit shows it.
    TTrayAnimation* Animation = nullptr;
    TDialUpControl DialUp;

    TNewMailAlerts Alerts;
    // The frame's busy state; app/ gives it the frame as its view.
    TNetworkBusyState Busy;
    bool OnlineBusy() const { return Busy.NetworkBusy(); }
    QString ProgressCaption() const { return FProgressCaption; }
    // Checks started through DoCheckMail in this run.
    int ChecksStarted() const { return FChecksStarted; }

    // A notifying folder received a new message for the account (none: not
    // known; one no longer in the accounts list is ignored).
    void AccountReceivedNewMail(TtwAccount* account);
    // A check starts: the alerts of the last one are forgotten.
    void ClearNewMailAlerts();
    // The online item and button: the [Program] OnLine switch flipped.
    void ToggleOnline();
    // The tray's "&Cancel": every task of the progress window.
    void StopAllTasks();

    TNetworkFlags& NetworkFlags() override { return FFlags; }
    TNetworkSettings NetworkSettings() const override;
    bool AskSmtpPassword(std::function<void()> answered) override;
    QStringList& NetworkLog() override;
    TtwAccounts* Accounts() const override;
    bool Closing() const override;
    bool DebugLog() const override;
    void AddDebugLines(const QStringList& lines) override;
    void DoGoOnline() override;
    void DoGoOffline() override;
    bool HasNewMail() const override;
    void AnimateStop() override;
    void AnimateNewMail() override;
    void UpdateStatusMessage(int kind, const QString& text) override;
    void UpdateStatusBar() override;
    int ProgressValue() const override { return FProgress; }
    void SetProgress(int percent, const QString& caption) override;
    void DoCheckMail(TtwAccount& account) override;
    void CheckMailEnded() override;
    void SaveNewMailIndex() override;
    void SendQueuedMessages() override;
    void HangUp() override;
    void CancelDialUp() override;
    void CloseProgram() override;
    TtwMailbox* GetMailbox(const QString& name) override;
    TtwMailbox* VerifyAndCreateMailbox(const QString& name, const QString& fallback) override;
    TtwMailbox* FindAccountMailbox(const TtwAccount& account) override;
    TtwMailbox* NewMailList() override;
    TtwMailboxes* MailTree() override;
    TtwAccount* DefaultAccount() override;
    void QueueUnsentMessage(TmsMessage& message) override;
    // Asks whether to trust the certificate (not with "/q"); Yes keeps its
    // fingerprint with the account, saves the accounts and checks the
    // account again once, after a running check.
    void CertificateRefused(const QString& account, const QString& fingerprint, const QString& reason) override;

private:
    TFrmMain& FMain;
    TNetworkFlags FFlags;
    int FProgress = 0;
    int FChecksStarted = 0;
    QString FProgressCaption;
    TCertificateApproval FCertificates;
    QStringList FRecheck;

    void StartRechecks();
    void SaveFolderState();
};
