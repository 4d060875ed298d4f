#include "foundation/CWorkerThread.h"
#include "foundation/CMainThreadQueue.h"
#include "foundation/CRaceCheck.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <exception>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <dlfcn.h>
#endif

namespace {

// One pending Synchronize call, shared by the worker and the queued functor so
// that whichever side finishes last frees it.
struct TSyncCall {
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    bool Abandoned = false;
    bool Running = false;
    std::exception_ptr Error;
};

// Waiters wake on completion and on their token's cancel. A waiter is listed
// only while it waits, so the list never outlives a call.
std::mutex gWaitersLock;
std::vector<TSyncCall*> gWaiters;

void WakeAllWaiters()
{
    std::lock_guard guard(gWaitersLock);
    for (TSyncCall* call : gWaiters) {
        std::lock_guard callGuard(call->Lock);
        call->Done.notify_all();
    }
}

class TListedWaiter {
public:
    explicit TListedWaiter(TSyncCall* call) : Call(call)
    {
        std::lock_guard guard(gWaitersLock);
        gWaiters.push_back(Call);
    }
    ~TListedWaiter()
    {
        std::lock_guard guard(gWaitersLock);
        std::erase(gWaiters, Call);
    }
    TListedWaiter(const TListedWaiter&) = delete;
    TListedWaiter& operator=(const TListedWaiter&) = delete;

private:
    TSyncCall* Call;
};

// Every worker that exists, for the program's end.
std::mutex gWorkersLock;
std::vector<TWorkerThread*> gWorkers;

std::vector<TWorkerThread*> RunningWorkers()
{
    std::lock_guard guard(gWorkersLock);
    std::vector<TWorkerThread*> running;
    // Not isRunning(): that turns false while the thread still runs its
    // finished() handlers.
    for (TWorkerThread* worker : gWorkers)
        if (!worker->wait(QDeadlineTimer(0)))
            running.push_back(worker);
    return running;
}

// The running workers, each asked to stop.
std::vector<TWorkerThread*> CancelRunningWorkers()
{
    const auto running = RunningWorkers();
    for (TWorkerThread* worker : running)
        worker->Cancel();
    return running;
}

#if defined(__SANITIZE_THREAD__)
// Held while a call is posted and taken as each event is delivered, so that
// the race checker sees what Qt's uninstrumented event queue orders: the
// poster's writes, and the event Qt made for them, come before the call.
// Recursive: a finished handler, which runs under it, may post as well.
std::recursive_mutex gPostLock;

bool SeeQueued(void**)
{
    std::lock_guard guard(gPostLock);
    return false;
}

[[maybe_unused]] const bool gWatchingQueue = QInternal::registerCallback(QInternal::EventNotifyCallback, SeeQueued);
#endif

} // namespace

#if defined(__SANITIZE_THREAD__)
// A worker's threads, counted as each starts and as each goes. Qt's wait
// returns once the thread has marked itself finished, under Qt's own lock;
// the thread then still signals Qt's wait condition, which the owner's
// delete frees. The checker sees the order only through a join, and Qt's
// threads are not joinable: a thread's end is counted as its own variables
// go, after Qt's last step on it, and wait() waits for that too.
struct TThreadExits {
    std::mutex Lock;
    std::condition_variable Changed;
    int Started = 0;
    int Ended = 0;

    bool WaitEnded(QDeadlineTimer deadline)
    {
        std::unique_lock hold(Lock);
        const auto ended = [this] { return Ended == Started; };
        if (deadline.isForever()) {
            Changed.wait(hold, ended);
            return true;
        }
        return Changed.wait_for(hold, deadline.remainingTimeAsDuration(), ended);
    }
};

namespace {

class TThreadEnd {
public:
    void Count(std::shared_ptr<TThreadExits> exits)
    {
        Exits = std::move(exits);
        std::lock_guard hold(Exits->Lock);
        ++Exits->Started;
    }
    ~TThreadEnd()
    {
        if (!Exits)
            return;
        std::lock_guard hold(Exits->Lock);
        ++Exits->Ended;
        Exits->Changed.notify_all();
    }

private:
    std::shared_ptr<TThreadExits> Exits;
};

thread_local TThreadEnd tThreadEnd;

} // namespace
#endif

#if defined(__SANITIZE_THREAD__)
// Qt's other libraries post through here too (a shown window's update
// requests on the main thread, the D-Bus thread's replies): each post, and
// what Qt changes in the receiving thread's queue for it, is made under the
// post lock, so the checker sees the order that Qt's own queue lock gives.
// Calls inside QtCore itself are bound there and do not come here; ours hold
// the lock already (PostToMainThread).
void QCoreApplication::postEvent(QObject* receiver, QEvent* event, int priority)
{
    using TPost = void (*)(QObject*, QEvent*, int);
    static const auto post =
        reinterpret_cast<TPost>(dlsym(RTLD_NEXT, "_ZN16QCoreApplication9postEventEP7QObjectP6QEventi"));
    std::lock_guard guard(gPostLock);
    post(receiver, event, priority);
}
#endif

namespace {

template <typename Fn>
void PostToMainThread(Fn&& fn, QObject* context = QCoreApplication::instance())
{
#if defined(__SANITIZE_THREAD__)
    std::lock_guard guard(gPostLock);
    // QtCore's own posts on the main thread (its queued calls and signals
    // there) change the main thread's queue under Qt's lock alone, which
    // this lock cannot cover: Qt's work on the queue is left unwatched here.
    // The call is moved to where the main thread runs it while watched.
    auto call = std::make_shared<std::decay_t<Fn>>(std::forward<Fn>(fn));
    const TUnwatched unwatched;
    QMetaObject::invokeMethod(context, [call] { (*call)(); }, Qt::QueuedConnection);
#else
    QMetaObject::invokeMethod(context, std::forward<Fn>(fn), Qt::QueuedConnection);
#endif
}

// How many waits for every worker's end now run (main thread); a worker's
// start or end wakes the main thread's event loop meanwhile.
std::atomic<int> gEndWaits {0};

// Worker thread, as it starts and after its run() has returned.
void WorkerStartedOrEnded()
{
    if (gEndWaits.load() > 0)
        PostToMainThread([] {});
}

class TEndWait {
public:
    TEndWait() { ++gEndWaits; }
    ~TEndWait() { --gEndWaits; }
    TEndWait(const TEndWait&) = delete;
    TEndWait& operator=(const TEndWait&) = delete;
};

// Main thread only: the workers' calls it runs now, nested, and what waits
// for them all to return.
int gServedCalls = 0;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> gAfterServed;

class TServedCall {
public:
    TServedCall() { ++gServedCalls; }
    ~TServedCall()
    {
        if (--gServedCalls > 0)
            return;
        for (auto& [context, fn] : std::exchange(gAfterServed, {}))
            if (context)
                PostToMainThread(std::move(fn), context.data());
    }
    TServedCall(const TServedCall&) = delete;
    TServedCall& operator=(const TServedCall&) = delete;
};

} // namespace

void TCancelToken::Cancel()
{
    std::vector<int> ids;
    {
        std::lock_guard guard(Lock);
        if (Canceled.exchange(true))
            return;
        for (const auto& entry : Callbacks)
            ids.push_back(entry.first);
    }
    for (int id : ids)
        RunCallback(id);
    WakeAllWaiters();
}

// Looked up again just before the call: one removed meanwhile belongs to an
// owner that may be gone.
void TCancelToken::RunCallback(int id)
{
    std::function<void()> fn;
    {
        std::lock_guard guard(Lock);
        const auto it = std::find_if(Callbacks.begin(), Callbacks.end(),
                                     [id](const auto& entry) { return entry.first == id; });
        if (it == Callbacks.end())
            return;
        fn = it->second;
        RunningId = id;
        RunningOn = std::this_thread::get_id();
    }
    struct TDone {
        TCancelToken& Token;
        ~TDone()
        {
            {
                std::lock_guard guard(Token.Lock);
                Token.RunningId = 0;
            }
            Token.CallbackDone.notify_all();
        }
    } done{*this};
    fn();
}

int TCancelToken::OnCancel(std::function<void()> fn)
{
    std::unique_lock guard(Lock);
    if (Canceled.load()) {
        guard.unlock();
        fn();
        return 0;
    }
    int id = NextId++;
    Callbacks.emplace_back(id, std::move(fn));
    return id;
}

void TCancelToken::RemoveOnCancel(int id)
{
    std::unique_lock guard(Lock);
    std::erase_if(Callbacks, [id](const auto& entry) { return entry.first == id; });
    // The callback removing itself would wait for its own end.
    CallbackDone.wait(guard, [&] {
        return RunningId == 0 || RunningId != id || RunningOn == std::this_thread::get_id();
    });
}

TWorkerThread::TWorkerThread() : Token(std::make_shared<TCancelToken>())
{
#if defined(__SANITIZE_THREAD__)
    Exits = std::make_shared<TThreadExits>();
    connect(this, &QThread::started, this, [this] { tThreadEnd.Count(Exits); }, Qt::DirectConnection);
    // The events the finished handlers post (a queued handler, deleteLater)
    // are made under the post lock too: taken by the first handler, let go by
    // one connected when the thread starts, after every owner's.
    connect(this, &QThread::finished, this, [] { gPostLock.lock(); }, Qt::DirectConnection);
    connect(
        this, &QThread::started, this,
        [this] {
            auto last = std::make_shared<QMetaObject::Connection>();
            *last = connect(
                this, &QThread::finished, this,
                [this, last] {
                    QObject::disconnect(*last);
                    // After every handler, so wait() orders them all too.
                    RunEnded.store(true, std::memory_order_release);
                    gPostLock.unlock();
                },
                Qt::DirectConnection);
        },
        Qt::DirectConnection);
#endif
    // Emitted on the worker's own thread after run() returns. The stores
    // before the looks at a waiter, and the waiter's the other way round,
    // are in one order: one side always sees the other.
    connect(this, &QThread::finished, this,
            [this] {
                RunEnded.store(true);
                WorkerStartedOrEnded();
            },
            Qt::DirectConnection);
    connect(this, &QThread::started, this, [] { WorkerStartedOrEnded(); }, Qt::DirectConnection);
    std::lock_guard guard(gWorkersLock);
    gWorkers.push_back(this);
}

TWorkerThread::~TWorkerThread()
{
    {
        std::lock_guard guard(gWorkersLock);
        std::erase(gWorkers, this);
    }
    // Joined even when isRunning() is false: that turns false while the
    // thread still runs its finished() handlers, which use this object.
    CancelAndJoin();
}

void TWorkerThread::Cancel() { Token->Cancel(); }

bool TWorkerThread::wait(QDeadlineTimer deadline)
{
    if (!QThread::wait(deadline))
        return false;
#if defined(__SANITIZE_THREAD__)
    if (!Exits->WaitEnded(deadline))
        return false;
#endif
    (void)RunEnded.load(std::memory_order_acquire);
    return true;
}

bool TWorkerThread::wait(unsigned long ms)
{
    return wait(ms == ULONG_MAX ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms));
}

// Serves no events: it runs in destructors, where pending work could reach
// the half-destroyed owner. A worker waiting in Synchronize is let go by the
// cancel.
void TWorkerThread::CancelAndJoin()
{
    Cancel();
    wait();
}

bool TWorkerThread::Synchronize(const std::function<void()>& fn)
{
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        fn();
        return true;
    }
    if (Token->IsCanceled())
        return false;

    auto call = std::make_shared<TSyncCall>();
    // Leaves the list only after the lock below is released (lock order).
    const TListedWaiter listed(call.get());
    PostToMainThread([call, fn] {
        {
            std::lock_guard guard(call->Lock);
            if (call->Abandoned)
                return;
            call->Running = true;
        }
        std::exception_ptr error;
        try {
            const TServedCall served;
            fn();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard guard(call->Lock);
        call->Finished = true;
        // Moved: no copy is left here to let go of after the worker has it.
        call->Error = std::move(error);
        call->Done.notify_all();
    });

    std::unique_lock guard(call->Lock);
    // Once fn has started it may use the caller's stack, so wait for it to end.
    call->Done.wait(guard, [&] {
        return call->Finished || (!call->Running && Token->IsCanceled());
    });
    if (!call->Finished) {
        // The functor may still sit in the queue: it must not run after we return.
        call->Abandoned = true;
        return false;
    }
    // Taken out of the call: the error is then the worker's alone, whichever
    // thread lets go of the call last.
    if (call->Error)
        std::rethrow_exception(std::exchange(call->Error, nullptr));
    return true;
}

void TWorkerThread::Queue(std::function<void()> fn)
{
    QueueOnMainThread(QCoreApplication::instance(), std::move(fn));
}

void QueueOnMainThread(QObject* context, std::function<void()> fn)
{
    PostToMainThread(std::move(fn), context);
}

int TWorkerThread::WaitingCalls()
{
    std::lock_guard guard(gWaitersLock);
    return int(gWaiters.size());
}

bool TWorkerThread::ServingCall()
{
    return gServedCalls > 0;
}

void TWorkerThread::AfterServedCalls(QObject* context, std::function<void()> fn)
{
    if (gServedCalls == 0)
        fn();
    else
        gAfterServed.emplace_back(context, std::move(fn));
}

QStringList TWorkerThread::CancelAllAndWait(int timeoutMs)
{
    CancelRunningWorkers();
    const QDeadlineTimer deadline(timeoutMs);
    const TEndWait watching;
    // Wakes the last sleep at the deadline, and ends the wait even when it
    // comes a little before the deadline's own clock says so.
    bool timedOut = deadline.hasExpired();
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, [&timedOut] { timedOut = true; });
    if (!deadline.isForever())
        limit.start(int(std::min<qint64>(std::max<qint64>(deadline.remainingTime(), 0), INT_MAX)));
    const auto waiting = [&] { return !timedOut && !deadline.hasExpired(); };
    QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
    while (events && waiting()) {
        // What the queue holds runs first, until none is left: workers may
        // end and be freed by what it runs, and what it runs (a timer) may
        // start new ones, so the list is taken, and cancelled, again each
        // round.
        while (events->processEvents(QEventLoop::AllEvents) && waiting()) {
        }
        const auto running = CancelRunningWorkers();
        if (running.empty())
            break;
        // One whose run() has returned only finishes its finished()
        // handlers, on its own thread; else the next worker's start or end,
        // or any event, wakes the loop.
        const auto ended = std::find_if(running.begin(), running.end(),
                                        [](TWorkerThread* worker) { return worker->RunEnded.load(); });
        if (ended != running.end())
            (*ended)->wait(deadline);
        else if (waiting())
            events->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    QStringList names;
    for (TWorkerThread* worker : RunningWorkers())
        names << (worker->objectName().isEmpty() ? QStringLiteral("a background task") : worker->objectName());
    return names;
}
