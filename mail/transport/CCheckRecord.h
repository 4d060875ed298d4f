// The check's own record of what it stored, kept beside the account's server
// folder while a check runs: one line per message, appended and synced to
// disk before the server copy may go. The folder's index is the lasting
// record; this one only bridges a crash until the index is saved again.
//
//   P <tab> uid <tab> Message-Id <tab> filed Message-Id   about to be stored
//   S <tab> uid <tab> Message-Id <tab> date    stored and on disk
#pragma once
#include <QString>
#include <QStringList>

class TtwAccount;
class TtwMailbox;
class TtwMailboxes;

class TCheckRecord {
public:
    // The record of a server folder; none for a folder without files.
    static QString PathOf(const TtwMailbox& serverFolder);

    explicit TCheckRecord(QString path) : FPath(std::move(path)) {}
    bool IsOpen() const { return !FPath.isEmpty(); }
    // False, with error, when the line did not reach the disk.
    // messageId keys the server item; filedId is the one the stored copy
    // carries (a message without one is given one).
    bool Pending(const QString& uid, const QString& messageId, const QString& filedId, QString* error);
    bool Stored(const QString& uid, const QString& messageId, double date, QString* error);
    // The folder's index holds it all now.
    void Remove();

    // Main thread, before a check: what a check that ended early recorded
    // goes into the server folder's items; a message whose store began but
    // was not recorded counts as stored when the mailbox it went to holds its
    // Message-Id. The record goes once the folder's index is saved. The
    // trace says what was taken over.
    static void Recover(TtwMailbox& serverFolder, TtwMailboxes* tree, const TtwAccount& account, QStringList* trace);

private:
    bool Append(const QStringList& fields, QString* error);
    QString FPath;
};
