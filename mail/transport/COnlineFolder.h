// The online folder of one account: its server mailbox tree under
// "Accounts.tavosys" and the online jobs on it. Each job runs in an online
// thread, one per server mailbox and at most six per account; a job for a
// mailbox whose thread is busy, or asked for while six threads work, waits
// here and starts when a thread ends. Once the program closes no thread
// starts, and the jobs still waiting are dropped. Main thread only.
#pragma once
#include "mail/transport/COnlineJob.h"

#include <QList>
#include <QSet>

#include <functional>
#include <optional>

class IMailStore;
class TIndexItem;
class TtwAccount;
class TtwMailbox;
class TtwOnlineThread;

// Kind of an account's online threads (types 0 and 1 give 0).
enum TOnlineFolderKind : quint8 { okPOP3 = 0, okIMAP4 = 2, okNNTP = 3, okRSS = 4 };

class TtwOnlineFolder {
public:
    static constexpr int kThreadLimit = 6;

    // store: the owner's store pointer, which the program sets once the
    // controller's store exists; no tree is built without one.
    TtwOnlineFolder(IMailStore* const& store, TtwAccount* account);
    // Stops its threads and waits for them.
    ~TtwOnlineFolder();
    TtwOnlineFolder(const TtwOnlineFolder&) = delete;
    TtwOnlineFolder& operator=(const TtwOnlineFolder&) = delete;

    TtwAccount* Account;
    quint8 Kind;
    TtwMailbox* RootMailbox = nullptr;
    QList<TtwOnlineThread*> Threads;
    int SyncCountdown = 0;

    // The tree.
    bool InitMailbox();
    void Detach();
    bool Rebuild();
    // The mailbox is the root or one of its server folders.
    bool Holds(const TtwMailbox* mailbox) const;

    // The threads.
    TtwOnlineThread* FindThread(const TtwMailbox* mailbox) const;
    bool HasJobOfKind(int kind, const TtwMailbox* mailbox) const;
    TtwOnlineThread* OldestThread() const;
    bool StopThreads(const TtwMailbox* mailbox = nullptr);
    // A thread that ended leaves; a waiting job may start.
    void RemoveThread(TtwOnlineThread* thread);
    int QueuedJobs() const { return int(FQueue.size()); }
    // The oldest job kept waiting for the mailbox's thread, taken off the queue.
    std::optional<TOnlineJob> TakeQueuedJob(const TtwMailbox* mailbox);

    // The mailbox the message list shows when it is server-backed.
    TtwMailbox* GetShownServerMailbox() const;

    // The job starters: true when a thread took the job or it waits here.
    bool ListFolders();
    bool SyncMailbox(TtwMailbox* mailbox);
    bool Expunge(TtwMailbox* mailbox);
    bool FetchMessages(TtwMailbox* mailbox, TIndexItem* item);
    bool UploadMessages(TtwMailbox* source, TtwMailbox* target, TIndexItem* item);
    bool DeleteMessages(TtwMailbox* mailbox, const QString& trashName, TIndexItem* item);
    bool MoveMessages(TtwMailbox* mailbox, TtwMailbox* target, TIndexItem* item);

    // The work list of a job: the item alone, else every live item with the
    // bit; the download and upload bits are cleared as they are taken.
    static bool CollectItems(TtwMailbox* mailbox, TIndexItem* item, QList<TOnlineWorkItem>& list, quint8 bit);
    static bool AnyItemFlagged(TtwMailbox* mailbox, TIndexItem* item, quint8 bit);

    // What the message list shows; the program binds it.
    std::function<TtwMailbox*()> ShownMailbox;
    // Makes the thread of the folder's kind; tests give their own.
    std::function<TtwOnlineThread*(TtwOnlineFolder&)> MakeThread;

private:
    bool AccountInCheck() const;
    // Runs the job on a new thread, or keeps it waiting.
    bool StartJob(TOnlineJob job);
    bool RoomForThread();
    TtwOnlineThread* StartOnlineJob();
    void RunThread(TtwOnlineThread* thread);
    void StartWaitingJobs();
    void ShowThreadCount() const;
    void BuildOnlineMailbox();
    void BuildChildren(TtwMailbox& root);

    static QString FetchKey(const TtwMailbox* mailbox, const QString& uid);
    void ForgetFetches(const TtwMailbox* mailbox);

    IMailStore* const& FStore;
    QList<TOnlineJob> FQueue;
    // Single messages asked for and not yet delivered, by mailbox and UID.
    QSet<QString> FFetching;
};

// The thread class of a folder's kind; none for a kind without one.
TtwOnlineThread* CreateOnlineThread(TtwOnlineFolder& folder);
