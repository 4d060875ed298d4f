// What the controller's load and save steps need of the local mail store:
// the system mailboxes, the user's folders of the mail folder, and saving
// what changed. The folder trees implement it once they exist; until then
// TSystemMailboxStore (CSystemMailboxStore.h) keeps the six system mailboxes.
#pragma once
#include <QString>
#include <QStringList>

class TtwMailbox;

class IMailStore {
public:
    virtual ~IMailStore() = default;
    // The system level ("System.tavosys" and its children), the collections
    // and the view mailboxes, over the mail folder.
    virtual void InitSystemMailboxes(const QString& mailFolder) = 0;
    // In, Out, Draft, Sent, Junk Mail and Trash, then the user's folders; false
    // when the mail folder could not be read. error says what failed.
    virtual bool InitMailboxes(const QString& mailFolder, QString* error) = 0;
    // By relative path ("In", "Work\Projects"), any letter case; none when missing.
    virtual TtwMailbox* FindMailbox(const QString& relativePath) const = 0;
    // Settings files, then indexes, of every mailbox whose state changed, the
    // system level too; every failure is added as "name: reason".
    virtual void SaveChanged(QStringList& failures) = 0;
    // The New Mail and search-result folders: deleted entries dropped, index
    // written unless saved.
    virtual void SaveSystemFolders(QStringList& failures) = 0;
    virtual bool EmptyTrash(QString* error) = 0;
    // Each mailbox's load and compaction trace.
    virtual void CollectDebugLogs(QStringList& lines) const = 0;
};
