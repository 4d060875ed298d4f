#include "platform/CKeyring.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <functional>
#include <optional>

namespace Keyring {

namespace {

// A store that never answers must not hang the program.
int WaitMs = 20000;
int Pending = 0;

TKeyringResult ResultOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError: return TKeyringResult::Ok;
    case QKeychain::EntryNotFound: return TKeyringResult::NotFound;
    default: return TKeyringResult::Unavailable;
    }
}

// Starts the job and waits for its answer, at most WaitMs. The job lives on
// its own: a store that answers after the wait (an unlock or new-keyring
// prompt left open) still finds it, and it goes once it has its answer.
template <class TJob>
TKeyringResult Run(TJob* job, const std::function<void(TJob&)>& take = {})
{
    job->setAutoDelete(true);
    ++Pending;
    QObject::connect(job, &QKeychain::Job::finished, [] { --Pending; });
    QEventLoop loop;
    std::optional<TKeyringResult> result;
    // Tied to the loop: an answer after the wait reaches nothing of this call.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        result = ResultOf(*job);
        if (take && *result == TKeyringResult::Ok)
            take(*job);
        loop.quit();
    });
    QTimer::singleShot(WaitMs, &loop, &QEventLoop::quit);
    job->start();
    if (!result)
        loop.exec();
    return result.value_or(TKeyringResult::Unavailable);
}

} // namespace

TKeyringResult ReadSecret(const QString& service, const QString& key, QString& secret)
{
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    secret.clear();
    return Run<QKeychain::ReadPasswordJob>(job, [&secret](QKeychain::ReadPasswordJob& done) { secret = done.textData(); });
}

TKeyringResult WriteSecret(const QString& service, const QString& key, const QString& secret)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setTextData(secret);
    return Run(job);
}

TKeyringResult DeleteSecret(const QString& service, const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    return Run(job);
}

void SetWait(int ms)
{
    WaitMs = ms;
}

int PendingJobs()
{
    return Pending;
}

} // namespace Keyring
