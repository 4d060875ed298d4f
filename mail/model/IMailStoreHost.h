// What the mail store asks of the rest of the program: the controller's
// events, status texts, online state and lookups. Notices go to the store's
// observers (IStoreObserver.h), settings come as one value
// (CStoreSettings.h). The program binds its controller; until then a host
// that does nothing stands in. Main thread only.
#pragma once
#include "foundation/CScopedBinding.h"

#include <QString>

class IMailboxLookup;
class TIndexItem;
class TmsMessage;
class TtwAccount;
class TtwAccounts;
class TtwMailbox;

class IMailStoreHost {
public:
    virtual ~IMailStoreHost() = default;

    // Scheduled events of a trigger kind (3: a message arrived in a mailbox).
    virtual void DoEvents(int kind, TmsMessage* message, TIndexItem* entry, TtwMailbox* mailbox);
    // The account got new mail; none or an unknown account does nothing.
    virtual void AccountReceivedNewMail(TtwAccount* account);
    // Starts the online fetch of an entry whose body is on the server; false
    // when the mailbox's account has no online folder.
    virtual bool GetOnlineMessage(TtwMailbox* mailbox, TIndexItem* entry);

    // Status bar text of a kind (6: progress); empty clears it. The text of the
    // first panel is read back so a long operation can restore it.
    virtual void UpdateStatusMessage(int kind, const QString& text);
    virtual QString StatusMessage() const;
    // Progress of a long store operation (compaction) in percent; 100 ends it.
    virtual void SetProgress(int percent);
    // The user asked to stop a long store operation (progress Cancel or Escape).
    virtual bool CancelRequested();

    // New mail arrived where it is not announced (Trash, Junk Mail): the
    // new-mail indicator counts as shown.
    virtual void MarkNewMailShown();

    // The controller's online state, switched off while a mailbox is compacted.
    virtual bool OnLine() const;
    virtual void SetOnLine(bool value);

    // The controller's accounts and mailbox lookup; none when not bound.
    virtual TtwAccounts* Accounts() const;
    virtual const IMailboxLookup* MailboxLookup() const;
    // A mailbox by name or relative path, local tree first; a system mailbox ("Draft", "Out", "Sent").
    virtual TtwMailbox* GetMailbox(const QString& name) const;
    virtual TtwMailbox* GetSystemMailbox(const QString& name) const;
    // The data folder's id under which the secret store keeps passwords.
    virtual QString SecretStoreId() const;
    // A line for the program's log in the data folder: what the store
    // repaired or set aside on its own (a rebuilt index, unreadable bytes).
    virtual void LogNotice(const QString& line);
};

// The host in force; never null (the do-nothing host until one is set).
IMailStoreHost& MailStoreHost();
IMailStoreHost* SetMailStoreHost(IMailStoreHost* host);
