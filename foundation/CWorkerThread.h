// Base of every background worker: a thread with a cancel token and a
// Synchronize that runs a function on the main thread and waits for it.
#pragma once
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Shared between a worker and whoever may stop it. Cancel callbacks let a
// blocked socket be shut down from another thread.
class TCancelToken {
public:
    bool IsCanceled() const { return Canceled.load(); }
    // Calls the callbacks without holding the token's lock: they may take others.
    void Cancel();

    // Runs fn on Cancel (at once when already canceled); returns an id for Remove.
    int OnCancel(std::function<void()> fn);
    // Returns once no call of that callback runs, so its owner may then free
    // what it touches; from inside the callback itself it does not wait.
    void RemoveOnCancel(int id);

private:
    void RunCallback(int id);

    std::atomic<bool> Canceled {false};
    std::mutex Lock;
    std::condition_variable CallbackDone;
    std::vector<std::pair<int, std::function<void()>>> Callbacks;
    int NextId = 1;
    // The callback Cancel is calling (0: none), and on which thread.
    int RunningId = 0;
    std::thread::id RunningOn;
};

#if defined(__SANITIZE_THREAD__)
struct TThreadExits;
#endif

class TWorkerThread : public QThread {
public:
    TWorkerThread();
    ~TWorkerThread() override;

    std::shared_ptr<TCancelToken> CancelToken() const { return Token; }
    bool Terminated() const { return Token->IsCanceled(); }

    // QThread's wait, plus an ordering the race checker can see: what run()
    // wrote is visible once it returns true. Qt's internal locks are not
    // instrumented in a distribution build, so without this every read of a
    // worker's result after the join would be reported as a race.
    bool wait(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    bool wait(unsigned long ms);

    // Asks the worker to stop; pending and future Synchronize calls return false.
    void Cancel();

    // Cancels and waits for the thread to end; the main thread's queue is not
    // served meanwhile.
    void CancelAndJoin();

    // Runs fn on the main thread and waits. Returns false, without running fn,
    // when the worker was canceled (the program's close cancels them all). An exception
    // thrown by fn is rethrown here. Called on the main thread, runs fn at once.
    bool Synchronize(const std::function<void()>& fn);

    // Fire-and-forget call on the main thread (progress, log lines).
    void Queue(std::function<void()> fn);

    // Cancels every worker and waits up to timeoutMs for them to end, serving
    // the main thread's queue meanwhile; one that what it serves starts is
    // cancelled too. The names (objectName) of those still running.
    static QStringList CancelAllAndWait(int timeoutMs);

    // Main thread: whether a worker's Synchronize call runs below (an event
    // loop inside it, a filter run or a prompt, lets anything through), and
    // fn run once every such call has returned: at once when none runs,
    // else from the event loop after the workers have their answers, unless
    // context is gone by then.
    static bool ServingCall();
    static void AfterServedCalls(QObject* context, std::function<void()> fn);

    // How many workers wait in Synchronize for the main thread now; one
    // counted here stays until its call is served or it is canceled (tests
    // wait for this state).
    static int WaitingCalls();

protected:
    void run() override = 0;

private:
    std::shared_ptr<TCancelToken> Token;
    std::atomic<bool> RunEnded {false};
#if defined(__SANITIZE_THREAD__)
    // Counts the thread's ends for the race checker's join (see wait()).
    std::shared_ptr<TThreadExits> Exits;
#endif
};
