// What the send and post threads share: the copies they own, the progress row,
// the Outgoing and Postsend filters, the record of what the server took, the
// filed copy in Sent and the log they publish at the end. Main-thread steps go
// through Synchronize.
#pragma once
#include "foundation/CWorkerThread.h"
#include "shell/IProgressTasks.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class IMessageFilters;
class INetworkHost;
class TmsMessage;
class TSendRecord;
class TtwAccount;
struct TRejectedRecipient;

class TOutgoingThread : public TWorkerThread, public ITaskWorker {
public:
    ~TOutgoingThread() override;

    void Cancel() override;

    // Main thread, after the row ended: whether the message went out, and
    // whether its copy in Sent is on disk (only then may a caller drop an
    // Out copy).
    std::function<void(const TmsMessage& message, bool done, bool stored)> OnFinished;

    bool Failed() const { return FFailed; }
    bool Canceled() const { return FCanceled; }
    QStringList TraceLines() const { return FTrace; }

protected:
    // Main thread. The message is copied; row is the starter's new row (or -1).
    // caption names the row; canceledText is logged when the row is stopped.
    TOutgoingThread(const TmsMessage& message, int row, INetworkHost& host, IProgressTasks* tasks,
                    IMessageFilters& filters, const QString& caption, const QString& canceledText);

    // The copy of the account the message's "X-Account" names.
    TtwAccount* NamedAccount() const;
    // The opening of a send or post: the message marked sent, the Outgoing
    // filters, then readAccount on the main thread (the account's server and
    // what else the protocol needs). False when the thread was stopped.
    bool Open(const QString& traceHeading, const std::function<void()>& readAccount);
    // Runs the protocol's work: an exception is traced and logged in bold, and
    // is a failure unless the thread was stopped or the message went out.
    void RunWork(const std::function<void()>& work);
    // Runs a filter list on the main thread; a "d" left in "Status" skips storage.
    void RunFilters(int list, const QString& errorText);
    // Right after the server took the message, before anything else happens
    // to it: the record that files its copy in Sent at the next start should
    // this run stop first. withBcc as for StoreSentCopy.
    void RecordTaken(bool withBcc);
    // The length of the Sent folder's mailbox file as the copy is about to
    // go in, -1 when unknown: recorded with RecordTaken's record.
    qint64 SentFileEnd();
    // Postsend filters and the copy in Sent, unless a filter said not to store.
    // withBcc keeps the Bcc recipients in the copy as "X-Bcc" lines.
    void StoreSentCopy(bool withBcc);
    // After StoreSentCopy: the record settled once the copy is on disk or
    // none was to be kept.
    void SettleRecord();
    // The row's caption, status and percent, or the stop when the row is gone.
    void UpdateProgress();
    // The log lines and, with /debug, the trace into the controller's logs.
    void PublishLog();
    void Trace(const QString& text);
    // Recipients the SMTP server refused: traced, and reported when the
    // message still went out (FDone). True when there were any.
    bool NoteRejections(const QList<TRejectedRecipient>& rejected, qsizetype recipientCount);
    bool Sync(const std::function<void()>& fn);

    INetworkHost& FHost;
    IProgressTasks* FTasks;
    IMessageFilters& FFilters;
    std::unique_ptr<TmsMessage> FMessage;
    std::unique_ptr<TtwAccount> FAccount;
    std::shared_ptr<TCancelToken> FStop;
    int FRow = -1;
    QString FStatus = QStringLiteral("Starting...");
    int FPercent = 0;
    QString FPending;
    QStringList FLog;
    QStringList FTrace;
    QString FSentName = QStringLiteral("Sent");
    bool FDebug = false;
    std::atomic<bool> FCanceled{false};
    bool FFailed = false;
    bool FDone = false;   // sent or posted
    bool FStored = false;
    bool FSkipStorage = false;
    bool FQuiet = false;  // a refused prompt: nothing is logged

private:
    // Replaces the "Status" lines (up to two) by "Status: S".
    void MarkSent();
    void Finish();

    QString FCaption;
    QString FCanceledText;
    std::unique_ptr<TSendRecord> FRecord;
    QString FRecordKey;
    QSet<QString> FEncryptionAsked; // accounts whose encryption password was waited for
};
