// Folder trees: a level holds the mailboxes of one directory, and a mailbox
// with sub-folders owns the level of its own directory. A group gathers the
// root mailboxes of one kind of online account for the folder tree.
#pragma once
#include "mail/model/IMailboxLevel.h"

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

class IFolderTreeRow;
class IStoreObserver;
class TStoreObservers;
class TtwAccount;
class TtwMailbox;
class TmsMessage;
class TIndexItem;

// Two characters that order mailboxes of a level: program folders first,
// Junk Mail and Trash after the user's folders.
QString GetMailboxSortGroup(int mailboxType);

class TtwMailboxes : public IMailboxLevel {
public:
    // A top level has no owner and an empty Directory until ScanDirectory.
    explicit TtwMailboxes(TtwMailbox* owner = nullptr);
    ~TtwMailboxes() override;
    TtwMailboxes(const TtwMailboxes&) = delete;
    TtwMailboxes& operator=(const TtwMailboxes&) = delete;

    QList<TtwMailbox*> Mailboxes; // owned
    TtwMailbox* Owner = nullptr;
    QString Directory; // native, with or without a trailing "/"

    // Native, with a trailing "/".
    QString GetDirectory() const override;
    QString GetRootDirectory() const override;
    TtwMailbox* OwnerMailbox() const override { return Owner; }
    TStoreObservers* StoreObservers() const override;

    // The store's notices about the mailboxes of this tree go to every
    // observer added to it (IStoreObserver.h); a level passes them to its
    // tree's top. ShareObservers hands this top level's notices to another
    // tree's (the system tree's to the user's).
    void AddObserver(IStoreObserver* observer);
    void RemoveObserver(IStoreObserver* observer);
    void ShareObservers(TtwMailboxes& top);
    std::weak_ptr<TStoreObservers> ObserverList();

    TtwMailbox* AddMailbox(const QString& name, int mailboxType, int storeType);
    void RemoveMailbox(TtwMailbox* mailbox);
    void Clear();
    void DeleteAll();

    bool ScanDirectory(const QString& folder);
    void LoadFromDirectory(const QString& folder);
    void Sort();
    // The mailbox of a relative path, every missing level created (and given
    // a folder-tree row under its parent's).
    TtwMailbox* CreateMailboxFromPath(const QString& relativePath);

    // Relative path in display or file form, "\" separated, any letter case.
    TtwMailbox* FindMailbox(const QString& relativePath) const;
    TtwMailbox* FindByName(const QString& name) const;
    TtwMailbox* FindAccountMailbox(const TtwAccount* account) const;
    TtwMailbox* FindServerFolder(const TtwAccount* account, const QString& serverName) const;
    TtwMailbox* FindLeastRecentlyUsed() const;

    int CountItems() const;
    int CountLoaded() const;
    int CountTotal() const;
    int CountUnread() const;

    void SetAccount(TtwAccount* account);
    void SetStoreType(int value);
    // Each failure is added to failures as "path.dat: reason" or "path.idb: reason".
    void SaveAllSettings(QStringList* failures = nullptr);
    void SaveAllIndexes(QStringList* failures = nullptr);
    void ClearHighlight();
    void RefreshNodes();
    void ClearTreeNodes();
    void CollectDebugLogs(QStringList& list) const;

    // Compacts every mailbox of this level and below; false when one failed
    // (CompressError then names it and says why) or the walk was cancelled.
    bool CompressAll();
    QString CompressError;

    // Filing into the user's tree (called on its top level).
    // The list new mail of this tree is linked into; none: no links.
    TtwMailbox* NewMailList = nullptr;
    // Appends a message to mailbox; with runEvents an entry of a mailbox that
    // announces new mail is linked into NewMailList.
    TIndexItem* FileMessage(TtwMailbox* mailbox, TmsMessage& message, bool runEvents, bool isNewMail);
    // Received mail, already shaped by PrepareReceivedMessage: into the
    // account's mailbox (made when missing; In without one), into In when that
    // mailbox cannot take it, linked into New Mail. None when In could not
    // take it either: the caller keeps the server copy and reports it.
    TIndexItem* FileReceived(TmsMessage& message, const TtwAccount* account);
    // A message fetched from a server as it came: shaped, then filed as
    // received. note says why attachments stayed in the message, if they did.
    TIndexItem* FileDownloaded(TmsMessage& message, const TtwAccount* account, QString* note);
    // The In mailbox of this level.
    TtwMailbox* InMailbox() const;

private:
    TtwMailbox* FindMailboxEncoded(const QString& encodedPath) const;
    TtwMailbox* FindInLevel(const QString& name) const;
    TtwMailboxes& Top();

    std::shared_ptr<TStoreObservers> FObservers;
    TtwMailboxes* FSharedTop = nullptr;
};

class TtwMailboxesCollection {
public:
    bool Expanded = false;
    QList<TtwMailbox*> Mailboxes; // not owned
    IFolderTreeRow* TreeRow = nullptr;
    quint8 GroupType = 0;

    int Add(TtwMailbox* mailbox);
    void Remove(TtwMailbox* mailbox);
    void RefreshNode();
    void ClearTreeNodes();
};

// The relative paths of every mailbox of the user's tree that has files,
// depth first in tree order.
void ListMailboxPaths(const TtwMailboxes& tree, QStringList& list);
void FillMailboxList(const TtwMailboxes& tree, QStringList& list);
// Stores a message in the mailbox of a relative path (created when missing)
// through the tree's filing; false when no entry resulted.
bool AddMessageToMailbox(TtwMailboxes& tree, TmsMessage& message, const QString& relativePath,
                         bool runEvents, bool isNewMail);
// Asks the folder window to open the mailbox of a name or relative path.
void OpenMailboxByName(const QString& name);
