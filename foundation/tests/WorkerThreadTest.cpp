#include "foundation/CWorkerThread.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <unistd.h>

namespace {

// Each Synchronize bumps a counter on the main thread; a call that reports
// true must have run exactly once, one that reports false not at all.
class CountingWorker : public TWorkerThread {
public:
    std::atomic<int> Reported {0};
    int MainThreadCount = 0; // touched only on the main thread
    int Calls = 0;

protected:
    void run() override
    {
        for (Calls = 0; Calls < 100000 && !Terminated(); ++Calls) {
            int local = 0;
            if (Synchronize([&] { ++MainThreadCount; local = 1; })) {
                EXPECT_EQ(local, 1);
                ++Reported;
            }
        }
    }
};

// Whether a thread sleeps in the kernel, as one blocked on a lock or a
// condition does: a wait seen as a state, not guessed from a time.
bool Sleeping(pid_t tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype name = line.lastIndexOf(')');
    return name >= 0 && line.mid(name + 2, 1) == "S";
}

} // namespace

TEST(WorkerThread, SynchronizeUnderCancelLosesNothing)
{
    std::vector<std::unique_ptr<CountingWorker>> workers;
    for (int i = 0; i < 8; ++i) {
        workers.push_back(std::make_unique<CountingWorker>());
        workers.back()->start();
    }
    ASSERT_TRUE(TestWait::WaitFor([&] {
        for (auto& w : workers)
            if (w->Reported < 50)
                return false;
        return true;
    }, 20000));
    for (auto& w : workers)
        w->Cancel(); // the main thread stops serving here: waiters must be released
    for (auto& w : workers) {
        ASSERT_TRUE(w->wait(QDeadlineTimer(10000))) << "worker stuck in Synchronize";
        QCoreApplication::processEvents(); // abandoned calls in the queue must not run
        EXPECT_EQ(w->MainThreadCount, w->Reported.load());
        EXPECT_GE(w->Reported.load(), 50);
    }
}

// A running worker freed by its owner's destructor is joined without serving
// the main thread's queue: work queued for the owner does not run into it
// half destroyed, and the worker waiting in Synchronize is let go.
TEST(WorkerThread, AJoinInADestructorServesNoQueuedWork)
{
    // Its end takes a while after the cancel, as a socket's close may. Like
    // the program's workers it joins in its own destructor: its run() uses
    // members the base's destructor would join too late for.
    class TSlowToStop : public CountingWorker {
    public:
        ~TSlowToStop() override { CancelAndJoin(); }

    protected:
        void run() override
        {
            CountingWorker::run();
            QThread::msleep(200);
        }
    };
    class TOwner : public QObject {
    public:
        ~TOwner() override
        {
            Dying = true;
            Worker.reset();
        }
        std::unique_ptr<CountingWorker> Worker = std::make_unique<TSlowToStop>();
        bool Dying = false;
    };
    auto owner = std::make_unique<TOwner>();
    CountingWorker* worker = owner->Worker.get();
    worker->start();
    ASSERT_TRUE(TestWait::WaitFor([&] { return worker->Reported >= 10; }, 20000));
    int ran = 0;
    bool ranIntoDying = false;
    TOwner* target = owner.get();
    QMetaObject::invokeMethod(
        target, [&, target] { ++ran, ranIntoDying = target->Dying; }, Qt::QueuedConnection);
    owner.reset();
    EXPECT_FALSE(ranIntoDying);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0) << "dropped with its receiver";
}

// The main thread's copy of a call that threw goes only after the worker has
// read the error and left its handler: the error must not be the main
// thread's to free then (the race checker sees such a free).
TEST(WorkerThread, ExceptionsAndDirectCalls)
{
    // Relaxed, and no lock: the wait must not itself order the worker's read
    // before what the main thread does next.
    auto read = std::make_shared<std::atomic<bool>>(false);
    // A copy of the call's function that goes on the main thread waits there.
    struct TGoesAfterTheRead {
        std::shared_ptr<std::atomic<bool>> Read;
        ~TGoesAfterTheRead()
        {
            if (!Read || QThread::currentThread() != QCoreApplication::instance()->thread())
                return;
            const QDeadlineTimer guard(30000);
            while (!Read->load(std::memory_order_relaxed) && !guard.hasExpired())
                std::this_thread::yield();
        }
    };
    class Thrower : public TWorkerThread {
    public:
        explicit Thrower(std::shared_ptr<std::atomic<bool>> read) : Read(std::move(read)) {}
        std::string Caught;
    protected:
        void run() override
        {
            try {
                Synchronize([held = TGoesAfterTheRead{Read}] { throw std::runtime_error("main thread failed"); });
            } catch (const std::runtime_error& error) {
                Caught = error.what();
            }
            Read->store(true, std::memory_order_relaxed);
        }
    private:
        std::shared_ptr<std::atomic<bool>> Read;
    } thrower(read);
    thrower.start();
    ASSERT_TRUE(TestWait::WaitFor([&] { return thrower.wait(QDeadlineTimer(0)); }, 30000));
    EXPECT_EQ(thrower.Caught, "main thread failed");

    bool ran = false;
    EXPECT_TRUE(thrower.Synchronize([&] { ran = true; })) << "on the main thread it runs at once";
    EXPECT_TRUE(ran);
}

// A worker whose run() has returned still runs its finished() handlers on its
// own thread; the program's end must wait for them too.
TEST(WorkerThread, CancelAllWaitsForFinishedHandlers)
{
    class Quick : public TWorkerThread {
    protected:
        void run() override {}
    } worker;
    worker.setObjectName(QStringLiteral("quick"));
    std::atomic<bool> handlerDone {false};
    QObject::connect(&worker, &QThread::finished, &worker, [&] {
        QThread::msleep(300);
        handlerDone = true;
    }, Qt::DirectConnection);
    worker.start();
    EXPECT_TRUE(TWorkerThread::CancelAllAndWait(5000).isEmpty());
    EXPECT_TRUE(handlerDone) << "returned while the finished() handler still ran";
    EXPECT_EQ(TWorkerThread::CancelAllAndWait(0), QStringList()) << "a worker that ended is not named";
}

// The close serves the main thread's queue while it waits: a worker that a
// timer starts meanwhile is stopped too, not waited for in vain.
TEST(WorkerThread, CancelAllStopsAWorkerStartedDuringTheWait)
{
    class UntilCancelled : public TWorkerThread {
    protected:
        void run() override
        {
            while (!Terminated())
                QThread::msleep(5);
        }
    } worker;
    worker.setObjectName(QStringLiteral("started late"));
    QTimer::singleShot(0, &worker, [&worker] { worker.start(); });
    EXPECT_EQ(TWorkerThread::CancelAllAndWait(3000), QStringList());
    EXPECT_TRUE(worker.wait(QDeadlineTimer(0)));
}

// The hand-overs between a worker and the main thread, after a child process
// was started: Synchronize both ways, a queued finished handler reading what
// run() wrote, deleteLater freeing it. The race-checking build reports each
// one whose ordering it cannot see.
TEST(WorkerThread, HandOversAfterAChildProcessStart)
{
    QProcess child;
    child.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(child.waitForFinished(10000));

    class Writer : public TWorkerThread {
    public:
        QStringList Lines;
        int FromMain = 0;

    protected:
        void run() override
        {
            Synchronize([this] { FromMain = 7; });
            for (int i = 0; i < 100; ++i)
                Lines << QString::number(i * FromMain);
        }
    };
    auto* worker = new Writer;
    const QPointer<Writer> alive(worker);
    qsizetype seen = 0;
    QObject::connect(worker, &QThread::finished, worker, [&seen, worker] {
        seen = worker->Lines.size();
        worker->deleteLater();
    });
    worker->start();
    ASSERT_TRUE(TestWait::WaitFor([&] { return alive.isNull(); }, 20000));
    EXPECT_TRUE(alive.isNull()) << "the worker was not freed";
    EXPECT_EQ(seen, 100);
}

TEST(WorkerThread, CancelCallbacksRunOnceAndAtOnceWhenLate)
{
    TCancelToken token;
    int runs = 0;
    int id = token.OnCancel([&] { ++runs; });
    int removed = token.OnCancel([&] { runs += 100; });
    token.RemoveOnCancel(removed);
    token.Cancel();
    token.Cancel();
    EXPECT_EQ(runs, 1);
    token.OnCancel([&] { ++runs; });
    EXPECT_EQ(runs, 2) << "registering after cancel runs at once";
    (void)id;
}

// An owner removes its callback and then frees what the callback touches,
// while another thread cancels: the removal must wait for a running call.
TEST(CancelToken, ARemovalWaitsForItsRunningCallback)
{
    TCancelToken token;
    std::atomic<bool> entered {false};
    std::atomic<bool> opened {false};
    std::latch gate(1);
    const int id = token.OnCancel([&] {
        entered = true;
        gate.wait();
    });
    std::thread canceler([&] { token.Cancel(); });
    EXPECT_TRUE(TestWait::WaitFor([&] { return entered.load(); }));

    std::atomic<pid_t> removerTid {0};
    std::atomic<bool> returned {false};
    std::atomic<bool> openedWhenReturned {false};
    std::thread remover([&] {
        removerTid = gettid();
        token.RemoveOnCancel(id);
        openedWhenReturned = opened.load();
        returned = true;
    });
    EXPECT_TRUE(TestWait::WaitFor([&] { return returned || (removerTid && Sleeping(removerTid)); }));
    opened = true;
    gate.count_down();
    remover.join();
    canceler.join();
    EXPECT_TRUE(openedWhenReturned) << "the removal returned while its callback still ran";
}

TEST(CancelToken, CallsOutWithoutItsLock)
{
    // A callback removed while an earlier one runs is not called after.
    TCancelToken token;
    std::atomic<bool> entered {false};
    std::latch gate(1);
    std::atomic<int> laterRuns {0};
    token.OnCancel([&] {
        entered = true;
        gate.wait();
    });
    const int later = token.OnCancel([&] { ++laterRuns; });
    std::thread canceler([&] { token.Cancel(); });
    EXPECT_TRUE(TestWait::WaitFor([&] { return entered.load(); }));
    token.RemoveOnCancel(later);
    gate.count_down();
    canceler.join();
    EXPECT_EQ(laterRuns, 0);

    // A callback may use the token, and remove itself, without a deadlock.
    TCancelToken selfRemoving;
    int self = 0;
    bool sawCancel = false;
    self = selfRemoving.OnCancel([&] {
        sawCancel = selfRemoving.IsCanceled();
        selfRemoving.RemoveOnCancel(self);
        selfRemoving.OnCancel([] {});
    });
    selfRemoving.Cancel();
    EXPECT_TRUE(sawCancel);
}
