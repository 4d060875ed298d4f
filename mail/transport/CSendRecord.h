// The record of what the servers took. One line is appended and synced right
// after a server accepted a message, before anything else happens to it; a
// second once its copy in Sent is on disk. The send queue's record names Out
// items: after a crash the next run settles them instead of sending them
// again, so at most the one message whose 250 came before its line goes out
// twice. The record of direct sends (mail and articles sent straight from a
// composer) holds the message itself, as nothing else keeps it once the
// composer is gone: the next start files its copy from there.
#pragma once
#include <QByteArray>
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
        QByteArray Copy;      // direct sends: the message to file in Sent
        // The length of Sent's mailbox file before the copy went in (-1:
        // unknown): a copy the crash cut inside its headers starts there.
        qint64 SentEnd = -1;
    };

    // The send queue's record of the Out mailbox whose files start with
    // outPath (no extension).
    explicit TSendRecord(const QString& outPath);
    // The record of what the composers sent straight, beside Out's; the
    // file's name is kept from when only articles went there.
    static TSendRecord Direct(const QString& outPath);

    // Appended and synced; false (error says why) when it could not be made durable.
    bool RecordSent(const QString& outKey, const TSent& sent, QString* error);
    bool RecordSettled(const QString& outKey, QString* error);
    // The items the record names; a line a crash cut short is ignored.
    QHash<QString, TSent> Read() const;
    // Out's index no longer lists any item the record names.
    void Forget();
    // Removes the record once every item it names is settled; direct sends
    // record from several threads, so this waits for an append under way.
    void ForgetWhenAllSettled();
    QString Path() const { return FPath; }

private:
    TSendRecord(const QString& outPath, const char* extension);
    bool Append(const QStringList& fields, QString* error);

    QString FPath;
};
