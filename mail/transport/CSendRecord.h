// The send queue's record of what the servers took. One line is appended and
// synced right after a server's 250 to a message's data, before anything else
// happens to the message; a second once its copy in Sent is on disk. After a
// crash the next run reads it and settles those Out items instead of sending
// them again: at most the one message whose 250 came before its line can go
// out twice.
#pragma once
#include <QHash>
#include <QString>

class TSendRecord {
public:
    // What the record says of one Out item (by its thread key).
    struct TSent {
        QString CopyUid;   // the UID its copy in Sent is stored under
        QString MessageId; // as it was sent
        QString SentName;  // the folder the copy goes to
        bool Settled = false; // the copy is on disk, or none was to be kept
    };

    // The record of the Out mailbox whose files start with outPath (no extension).
    explicit TSendRecord(const QString& outPath);

    // Appended and synced; false (error says why) when it could not be made durable.
    bool RecordSent(const QString& outKey, const TSent& sent, QString* error);
    bool RecordSettled(const QString& outKey, QString* error);
    // The items the record names; a line a crash cut short is ignored.
    QHash<QString, TSent> Read() const;
    // Out's index no longer lists any item the record names.
    void Forget();
    QString Path() const { return FPath; }

private:
    bool Append(const QStringList& fields, QString* error);

    QString FPath;
};
