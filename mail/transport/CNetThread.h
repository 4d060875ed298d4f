// The background transfer of one server-backed mailbox: it opens its own
// connection with the mailbox's server binding, fetches bodies, carries out
// the marked server operations, uploads a message or lists the server's
// folders, and hands every result to the mailbox on the main thread. It marks
// the account busy while it lives and frees itself when its work has ended.
#pragma once
#include "foundation/CWorkerThread.h"
#include "mail/model/ITransferThread.h"
#include "mail/transport/CCheckSession.h"
#include "shell/IProgressTasks.h"

#include <QMap>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class TIMAPSession;
class TmsNNTPClient;
class TmsPOPClient;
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

    // Tests: called with a point's name ("before-quit") on the worker.
    std::function<void(const char* point)> FaultPoint;

protected:
    // What the worker reads of an entry, copied on the main thread at the
    // start: the entries themselves belong to the main thread.
    struct TWorkItem {
        TIndexItem* Entry;
        QString ServerUID;
        QString MessageId;
        quint8 ServerFlags;
        qint32 ServerNumber;
    };

    // The connection of this transfer from the mailbox's binding and its
    // account; askPassword prompts when neither a stored nor a typed password
    // exists (a refusal cancels the transfer).
    TCheckConnection ApplyServerSettings(bool askPassword);

    // The password to log in with: the stored one, the one typed this run, or
    // the answer of a prompt on the main thread (empty and Canceled when the
    // user refused).
    QString LoginPassword();
    // The folder's stored server password into StoredPassword: the secret
    // store is asked on the main thread and its answer waited for here, so no
    // window waits on an unlock prompt. False when cancelled first.
    bool AwaitStoredPassword();
    // A failed login forgets the typed password, so the next transfer asks.
    void ForgetTypedPassword();
    // Hands one entry's result to the mailbox on the main thread; answers
    // whether the mailbox took it.
    bool Deliver(TIndexItem* entry, int result, const QByteArray& stream);
    // percent of the work: shown when it grew by ten since the last showing.
    void ShowProgress(int percent);
    void Fail(const QString& text);
    // A failure of the work; a refused certificate also goes to the host.
    void Fail(const std::exception& error);

    TtwMailbox& Mailbox;
    TtwAccount* Account;
    // The mailbox's binding, read on the main thread at creation; the stored
    // password when the worker first needs it.
    QString Server, UserName, StoredPassword, ServerFolder, Caption, AccountName;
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
    void SelectFolder();
    void FetchBodies();
    void ServerOperations();
    void Upload();
    void ListFolders();
    // The server UID of an entry: its own, else the newest message whose
    // Message-ID is the entry's; 0 when none.
    quint32 ServerUidOf(const TWorkItem& item);
    QByteArray FetchBody(quint32 uid);

    std::unique_ptr<TIMAPSession> Session;
    quint32 StoredValidity;
    qint64 BytesDone = 0;
};

// A POP3 mailbox: bodies fetched, marked messages downloaded and deleted. An
// entry is found by its unique id, else by its Message-ID searched downwards
// from its number. A server copy goes only after its body was taken, and the
// deletions count only once QUIT committed them.
class TtwNetPOPThread final : public TtwNetThread {
public:
    TtwNetPOPThread(TtwMailbox& mailbox, bool apop);
    ~TtwNetPOPThread() override;

protected:
    void run() override;

private:
    void Open();
    void Fetch();
    void ServerQueue();
    // The message number of an entry on the server; 0 when it is not there.
    int NumberOf(const TWorkItem& item);
    QByteArray Retrieve(int number);
    // Main thread: the marks of what was carried out are cleared.
    void ClearDoneMarks(const QList<TIndexItem*>& fetched, const QList<TIndexItem*>& deleted);

    std::unique_ptr<TmsPOPClient> Client;
    bool UseAPOP;
    QMap<int, QString> UidList;
    int Count = 0;
    qint64 BytesDone = 0;
};

// A newsgroup mailbox: article bodies of header-only entries, by number, or
// by Message-ID when the number is unknown or out of the group's range.
class TtwNetNNTPThread final : public TtwNetThread {
public:
    explicit TtwNetNNTPThread(TtwMailbox& mailbox);
    ~TtwNetNNTPThread() override;

protected:
    void run() override;

private:
    void Fetch();
    // The article; empty when the server answered that it has none (423,
    // 430); none when it cannot be asked for. Other failures raise.
    std::optional<QByteArray> Article(const TWorkItem& item, qint32 high);
    // Main thread: the body or, for an article gone, the placeholder text.
    void DeliverArticle(const TWorkItem& item, const QByteArray& article);

    std::unique_ptr<TmsNNTPClient> Client;
    qint64 BytesDone = 0;
};

// The factory app/ binds: POP3, IMAP and news mailboxes get their transfer
// thread; other store types have none.
ITransferThread* CreateNetThread(TtwMailbox& mailbox, int storeType);
