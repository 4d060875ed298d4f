// What the folder trees, message copies, enciphered messages and server
// transfers ask of the rest of the program, beside IMailStoreHost: the
// controller's cipher password, scheduled events, filing, the online folders'
// state and the look of the folder tree. The program binds its controller;
// until then a host that does nothing and answers with the defaults stands in.
// Main thread only.
#pragma once
#include <QString>

class TIndexItem;
class TmsMessage;
class TtwMailbox;
class TtwMailboxesCollection;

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
    // The encryption password of the named account; empty when there is none.
    virtual QString GetAccountPass(const QString& accountName) const;
    // "Sorla 2.0 (1)": written into enciphered messages.
    virtual QString VersionCaption() const;

    // Scheduled events of a kind whose mailbox condition accepts the mailbox.
    virtual bool AnyEventsPresent(int kind, TtwMailbox* mailbox) const;

    // The controller's filing of a message into a mailbox (links into New Mail,
    // junk learning) and of a message fetched from a server.
    virtual TIndexItem* AddMessage(TtwMailbox* mailbox, TmsMessage& message, bool runEvents, bool isNewMail);
    virtual TIndexItem* AddDownloadedMessage(TmsMessage& message);

    // Windows that show a mailbox: tabs closed when it goes, the message list
    // emptied when it shows it, repainted after a fetch, tab bar redrawn.
    virtual void OnMailboxDeleted(TtwMailbox* mailbox);
    virtual void ClearMessageListOf(TtwMailbox* mailbox);
    virtual void RepaintMessageList(TtwMailbox* mailbox);
    virtual void RedrawTabs();
    // A group of the folder tree gained a member: the tree shows its row.
    virtual void GroupMemberAdded(TtwMailboxesCollection& group, TtwMailbox& member);

    // Folder-tree look: [Program] ShowChildrenTotals and the list font.
    virtual bool ShowChildrenTotals() const;
    virtual QString ListFontName() const;
    virtual int ListFontSize() const;
    virtual TOnlineFolderState OnlineState(TtwMailbox* mailbox) const;
};

// The host in force; never null (the do-nothing host until one is set).
IMailTreeHost& MailTreeHost();
void SetMailTreeHost(IMailTreeHost* host);
