// The background transfer of one server-backed mailbox: it opens its own
// connection with the mailbox's server binding, fetches bodies, carries out
// the marked server operations, uploads a message or lists the server's
// folders, and hands every result to the mailbox on the main thread. It marks
// the account busy while it lives and frees itself when its work has ended.
#pragma once
#include "foundation/CWorkerThread.h"
#include "mail/model/ITransferThread.h"
#include "shell/IProgressTasks.h"

#include <QStringList>

#include <atomic>
#include <memory>

class TIMAPSession;
class TtwAccount;

class TtwNetThread : public TWorkerThread, public ITransferThread, public ITaskWorker {
public:
    // On the main thread, not running yet.
    explicit TtwNetThread(TtwMailbox& mailbox);
    ~TtwNetThread() override;

    void Resume() override;
    void Cancel() override;
    void CancelAndWait() override;
    bool IsActive() const override { return !Canceled; }
    bool WasCanceled() const override { return Canceled; }
    int Progress() const override { return Percent; }

    // Why the transfer failed, empty when it did not; read on the main thread
    // once it ended (in OnFinished).
    QString ErrorText() const { return Error; }

protected:
    // What the worker reads of an entry, copied on the main thread at the
    // start: the entries themselves belong to the main thread.
    struct TWorkItem {
        TIndexItem* Entry;
        QString ServerUID;
        QString MessageId;
        quint8 ServerFlags;
    };

    // The password to log in with: the stored one, the one typed this run, or
    // the answer of a prompt on the main thread (empty and Canceled when the
    // user refused).
    QString LoginPassword();
    // A failed login forgets the typed password, so the next transfer asks.
    void ForgetTypedPassword();
    // Hands one entry's result to the mailbox on the main thread; answers
    // whether the mailbox took it.
    bool Deliver(TIndexItem* entry, int result, const QByteArray& stream);
    // percent of the work: shown when it grew by ten since the last showing.
    void ShowProgress(int percent);
    void Fail(const QString& text);

    TtwMailbox& Mailbox;
    TtwAccount* Account;
    // The mailbox's binding, read on the main thread at creation.
    QString Server, UserName, StoredPassword, ServerFolder, Caption;
    QList<TWorkItem> Items;
    std::atomic<bool> Canceled {false};
    qint64 BytesTotal = 0; // the sizes of the entries, for the progress

private:
    void Finish();

    std::atomic<int> Percent {0};
    int LastPercent = 0;
    int Row = -1;
    bool Ended = false;
    QString Error;
};

class TtwNetIMAPThread final : public TtwNetThread {
public:
    explicit TtwNetIMAPThread(TtwMailbox& mailbox);
    ~TtwNetIMAPThread() override;

protected:
    void run() override;

private:
    void Open();
    void FetchBodies();
    void ServerOperations();
    void Upload();
    void ListFolders();
    // The server UID of an entry: its own, else the newest message whose
    // Message-ID is the entry's; 0 when none.
    quint32 ServerUidOf(const TWorkItem& item);
    QByteArray FetchBody(quint32 uid);
    // The mailbox below this one that mirrors the server folder name.
    TtwMailbox* ServerFolderOf(const QString& name) const;

    std::unique_ptr<TIMAPSession> Session;
    qint64 BytesDone = 0;
};

// The factory app/ binds: an IMAP mailbox gets its transfer thread; other
// store types have none here.
ITransferThread* CreateNetThread(TtwMailbox& mailbox, int storeType);
