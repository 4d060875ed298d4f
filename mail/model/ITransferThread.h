// One background transfer of a server-backed mailbox: fetching bodies,
// carrying out marked server operations, uploading. The transport implements
// it; the mailbox fills in the job, starts it and takes the results, which the
// thread hands over on the main thread.
#pragma once
#include "foundation/CScopedBinding.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class TIndexItem;
class TtwMailbox;

enum TTransferJob : int {
    tjFetchBodies = 0,
    tjFolderList = 3,
    tjServerOperations = 5,
    tjUpload = 6,
};

// Per entry: the body arrived (in the stream), or the message is gone.
enum TTransferResult : int {
    trGone = 1,
    trReceived = 2,
};

class ITransferThread {
public:
    virtual ~ITransferThread() = default;

    // Set by the mailbox before Resume.
    QList<TIndexItem*> Entries;
    int Job = tjFetchBodies;
    bool StoreHere = false;  // a fetched body is stored in this mailbox
    bool FetchNext = false;  // after a single fetch, fetch the next remote entry
    bool RunAtLowestPriority = false;
    QByteArray UploadStream;
    QString UploadFolder;

    // Called on the main thread. OnFinished only when the thread was not cancelled.
    std::function<void(ITransferThread& thread)> OnFinished;
    // Answers whether the mailbox took the result; a body is taken once it is
    // stored on disk, and only then may its server copy go.
    std::function<bool(TIndexItem* entry, int result, const QByteArray& stream)> OnMessage;
    std::function<void(ITransferThread& thread)> OnProgress;

    virtual void Resume() = 0;
    // Sets the cancel marks and disconnects; the thread then ends on its own.
    virtual void Cancel() = 0;
    // Cancels and returns once the thread has ended and let go of its mailbox,
    // which may then be deleted.
    virtual void CancelAndWait() = 0;
    virtual bool IsActive() const = 0;
    virtual bool WasCanceled() const = 0;
    // 0 to 100 while working; outside that range when unknown.
    virtual int Progress() const = 0;
};

// The transport's thread for a store type (1 POP3, 3 IMAP, 4 news), created
// suspended; none for store types without one. Bound in app/.
using TTransferThreadFactory = std::function<ITransferThread*(TtwMailbox& mailbox, int storeType)>;
TTransferThreadFactory SetTransferThreadFactory(TTransferThreadFactory factory);
const TTransferThreadFactory& TransferThreadFactory();
ITransferThread* CreateTransferThread(TtwMailbox& mailbox, int storeType);
