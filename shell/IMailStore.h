// What the controller needs of the local mail store: the folder trees its load
// steps build, the mailboxes it holds by kind, and saving what changed.
// TMailboxTreeStore (CMailboxTreeStore.h) is the store of the program.
#pragma once
#include <QString>
#include <QStringList>

class IMailboxLookup;
class TtwMailbox;
class TtwMailboxes;
class TtwMailboxesCollection;

class IMailStore {
public:
    virtual ~IMailStore() = default;
    // The system tree ("System.tavosys" and its children), the collections of
    // online folders, newsgroups and feeds, and the view mailboxes, with the
    // local tree's top level, all over the mail folder.
    virtual void InitSystemMailboxes(const QString& mailFolder) = 0;
    // In, Out, Draft, Sent and Junk Mail, the user's folders of the mail folder,
    // then Trash wherever the user keeps it; false when the mail folder could
    // not be read. error says what failed.
    virtual bool InitMailboxes(const QString& mailFolder, QString* error) = 0;
    // By relative path ("In", "Work\Projects", "NewMail.tavosys"), local tree
    // first, any letter case; none when missing.
    virtual TtwMailbox* FindMailbox(const QString& relativePath) const = 0;
    // The mailbox of a relative path of the local tree, every missing level made.
    virtual TtwMailbox* CreateMailbox(const QString& relativePath) = 0;
    // The mailbox the controller holds for a type (mtIn … mtTrash, mtNewMail,
    // mtSearch, mtSpecialFolders, mtOnlineFolders); none before it is built.
    virtual TtwMailbox* SystemMailbox(int mailboxType) const = 0;
    virtual TtwMailboxes& LocalTree() = 0;
    virtual TtwMailboxes& SystemTree() = 0;
    // Group types 24 (online folders), 23 (newsgroups), 26 (feeds).
    virtual TtwMailboxesCollection* Collection(int groupType) = 0;
    // Finds the source mailboxes of linked entries while indexes load.
    virtual const IMailboxLookup* Lookup() const = 0;
    // Settings files, then indexes, of every mailbox of both trees whose state
    // changed; every failure is added as "path: reason".
    virtual void SaveChanged(QStringList& failures) = 0;
    // The New Mail and search-result folders: deleted entries dropped, index
    // written unless saved.
    virtual void SaveSystemFolders(QStringList& failures) = 0;
    virtual bool EmptyTrash(QString* error) = 0;
    // Each mailbox's load and compaction trace, both trees.
    virtual void CollectDebugLogs(QStringList& lines) const = 0;
};
