// What the folder trees, message copies, enciphered messages and server
// transfers ask of the rest of the program, beside IMailStoreHost: the
// controller's cipher password, scheduled events, where fetched mail is
// filed and the online folders' state. The program binds its controller; until
// then a host that does nothing stands in. Main thread only.
#pragma once
#include "foundation/CScopedBinding.h"

#include <QString>

#include <functional>

class TCancelToken;
class TtwAccount;
class TtwMailbox;
class TtwMailboxes;
class TWorkerThread;

// What the account's online folder is doing with a mailbox.
struct TOnlineFolderState {
    bool ServerRoot = false;     // the mailbox is the server root of its account's online folder
    int QueuedJobs = 0;          // jobs queued in that online folder
    bool ThreadOnMailbox = false; // an online thread works on this mailbox
    bool AccountEnabled = true;
};

class IMailTreeHost {
public:
    virtual ~IMailTreeHost() = default;

    // The encryption password the controller remembers while the program runs.
    virtual QString RememberedEncryptionPassword() const;
    // The encryption password of the named account as far as known; empty
    // when there is none. Never waits on the secret store: a road that stores
    // enciphered copies asks for it first (AskAccountPass).
    virtual QString GetAccountPass(const QString& accountName) const;
    // Asks the secret store for that password without waiting; answered runs
    // once GetAccountPass has the answer. False when there is nothing to ask.
    virtual bool AskAccountPass(const QString& accountName, std::function<void()> answered);
    // "Sorla 2.0 (1)": written into enciphered messages.
    virtual QString VersionCaption() const;

    // Scheduled events of a kind whose mailbox condition accepts the mailbox.
    virtual bool AnyEventsPresent(int kind, TtwMailbox* mailbox) const;

    // Where the store files a message fetched from a server for no mailbox
    // of its own (FileDownloadedMessage): the user's tree (none when not
    // bound), the account it goes under when its "X-Account" header names
    // none of the store's accounts, and the debug log for a note about it.
    virtual TtwMailboxes* DownloadTree() const;
    virtual const TtwAccount* DefaultAccount() const;
    virtual void AddDebug(const QString& line);

    // What the account's online folder is doing with the mailbox.
    virtual TOnlineFolderState OnlineState(TtwMailbox* mailbox) const;
};

// AskAccountPass from a worker's thread: asked on the main thread, waited for
// on the worker, so the main thread's cipher step finds the password. False
// when the worker or stop is cancelled first.
bool AwaitAccountPass(const QString& accountName, TWorkerThread& worker, TCancelToken* stop = nullptr);

// The host in force; never null (the do-nothing host until one is set).
IMailTreeHost& MailTreeHost();
IMailTreeHost* SetMailTreeHost(IMailTreeHost* host);
