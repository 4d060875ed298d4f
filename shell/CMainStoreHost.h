// The controller as the mail store's host: the settings, status texts and
// mailboxes the store and its folder trees ask for, and the filing of
// messages into mailboxes. app/ binds it (SetMailStoreHost, SetMailTreeHost).
#pragma once
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IMailTreeHost.h"

#include <functional>

class TFrmMain;

class TMainStoreHost final : public IMailStoreHost, public IMailTreeHost {
public:
    explicit TMainStoreHost(TFrmMain& main) : FMain(main) {}

    // --- IMailStoreHost ---
    // A message arrived, was copied or stored: the controller's event engine.
    void DoEvents(int kind, TmsMessage* message, TIndexItem* entry, TtwMailbox* mailbox) override;
    // Raises the controller's new-mail alerts.
    void AccountReceivedNewMail(TtwAccount* account) override;
    void OnLockMailboxUpdates(TtwMailbox* mailbox) override;
    void OnUnlockMailboxUpdates(TtwMailbox* mailbox) override;
    void UpdateStatusMessage(int kind, const QString& text) override;
    QString StatusMessage() const override { return FStatus; }
    bool OnLine() const override { return FOnLine; }
    void SetOnLine(bool value) override { FOnLine = value; }
    void RefreshMailboxCaption(TtwMailbox* mailbox) override;
    bool BackupOnCompress() const override;
    bool EncodeAttIn() const override;
    QString AttachPath() const override;
    bool EncodeAttOut() const override;
    bool OverwriteAttach() const override;
    QString OverwriteExt() const override;
    QString DefaultUserColumnName(int column) const override;
    bool DebugLog() const override;
    TtwAccounts* Accounts() const override;
    const IMailboxLookup* MailboxLookup() const override;
    TtwMailbox* GetMailbox(const QString& name) const override;
    TtwMailbox* GetSystemMailbox(const QString& name) const override;
    QString SecretStoreId() const override;

    // --- IMailTreeHost ---
    QString RememberedEncryptionPassword() const override;
    QString GetAccountPass(const QString& accountName) const override;
    QString VersionCaption() const override;
    TIndexItem* AddMessage(TtwMailbox* mailbox, TmsMessage& message, bool runEvents, bool isNewMail) override;
    TIndexItem* AddDownloadedMessage(TmsMessage& message) override;
    bool ShowChildrenTotals() const override;
    QString ListFontName() const override;
    int ListFontSize() const override;
    void GroupMemberAdded(TtwMailboxesCollection& group, TtwMailbox& member) override;
    // The folder tree's part of it; the program binds the tree.
    std::function<void(TtwMailboxesCollection&, TtwMailbox&)> OnGroupMemberAdded;

private:
    TtwMailbox* DownloadTarget(const TtwAccount* account) const;

    TFrmMain& FMain;
    QString FStatus;
    bool FOnLine = true;
};
