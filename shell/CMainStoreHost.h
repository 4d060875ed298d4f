// The controller as the mail store's host: the status texts, events and
// mailboxes the store and its folder trees ask for, and the tree and default
// account under which the store files fetched messages. app/ binds it (SetMailStoreHost, SetMailTreeHost). It
// hands the store its settings.
#pragma once
#include "mail/model/CStoreSettings.h"
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IMailTreeHost.h"
#include "shell/CProgressWindow.h"

class TFrmMain;

class TMainStoreHost final : public IMailStoreHost, public IMailTreeHost {
public:
    explicit TMainStoreHost(TFrmMain& main) : FMain(main) {}

    // The store's settings from the controller's, after they were loaded or
    // the options changed; the settings before come back when the host goes.
    void SettingsChanged();

    // --- IMailStoreHost ---
    // A message arrived, was copied or stored: the controller's event engine.
    void DoEvents(int kind, TmsMessage* message, TIndexItem* entry, TtwMailbox* mailbox) override;
    // Raises the controller's new-mail alerts.
    void AccountReceivedNewMail(TtwAccount* account) override;
    // The online folder fetches the body; not while the store is offline
    // (a compaction reads every message).
    bool GetOnlineMessage(TtwMailbox* mailbox, TIndexItem* entry) override;
    void UpdateStatusMessage(int kind, const QString& text) override;
    QString StatusMessage() const override { return FStatus; }
    // The progress window's bar and its cancel mark.
    void SetProgress(int percent) override { Progress.SetProgress(percent); }
    bool CancelRequested() override { return Progress.CancelRequested(); }
    bool OnLine() const override { return FOnLine; }
    void SetOnLine(bool value) override { FOnLine = value; }
    TtwAccounts* Accounts() const override;
    const IMailboxLookup* MailboxLookup() const override;
    TtwMailbox* GetMailbox(const QString& name) const override;
    TtwMailbox* GetSystemMailbox(const QString& name) const override;
    QString SecretStoreId() const override;
    // Written to the debug log whether or not the log is on.
    void LogNotice(const QString& line) override;

    // --- IMailTreeHost ---
    QString RememberedEncryptionPassword() const override;
    QString GetAccountPass(const QString& accountName) const override;
    bool AskAccountPass(const QString& accountName, std::function<void()> answered) override;
    QString VersionCaption() const override;
    TtwMailboxes* DownloadTree() const override;
    const TtwAccount* DefaultAccount() const override;
    void AddDebug(const QString& line) override;
    TOnlineFolderState OnlineState(TtwMailbox* mailbox) const override;

    // The cancelable progress window of compaction (CreateProgressWindow).
    TProgressWindows Progress;

private:
    TFrmMain& FMain;
    TScopedStoreSettings FSettings;
    QString FStatus;
    bool FOnLine = true;
};
