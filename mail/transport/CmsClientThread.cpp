#include "mail/transport/CmsClientThread.h"

#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsSocket.h"

TmsClientThread::TmsClientThread(TJob job, TFinished onFinished)
    : FJob(std::move(job))
    , FFinished(std::move(onFinished))
{
}

TmsClientThread::~TmsClientThread()
{
    // Even when isRunning() is false: see ~TWorkerThread.
    CancelAndJoin();
}

void TmsClientThread::Bind(TmsSocket& client)
{
    client.BindCancelToken(CancelToken());
}

void TmsClientThread::run()
{
    TResult result = TResult::Done;
    QString error;
    try {
        FJob(*this);
    } catch (const EmsCanceledError& e) {
        result = TResult::Canceled;
        error = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        // A socket shut down by Cancel may fail with its own error first.
        result = Terminated() ? TResult::Canceled : TResult::Failed;
        error = result == TResult::Canceled ? QString::fromUtf8(EmsCanceledError().what()) : QString::fromUtf8(e.what());
    }
    if (FFinished)
        Queue([finished = FFinished, result, error] { finished(result, error); });
}
