/*
 * Turns each read, write or delete of a secret into a QtKeychain job and reduces its outcome to a
 * TKeyringResult. ReadSecret, ReadSecretLater, WriteSecret and DeleteSecret set up a job and pass
 * it to Start, which counts it, connects the handler and sets it going. ReadSecret then runs a
 * local event loop until the job finishes or a timer ends the wait; the others return without
 * waiting and answer through a callback. The wait time and both counters are plain globals without
 * locking.
 */
#include "platform/CKeyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <optional>

namespace Keyring {

namespace {

// A store that never answers must not hang a read.
int WaitMs = 20000;
int Pending = 0;
int Waiting = 0;

// Every error but a missing entry becomes Unavailable, so NotFound means the store was reached and
// has no such entry.
TKeyringResult ResultOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError: return TKeyringResult::Ok;
    case QKeychain::EntryNotFound: return TKeyringResult::NotFound;
    default: return TKeyringResult::Unavailable;
    }
}

// Starts the job; it lives on its own and goes once it has its answer.
template <class TJob>
void Start(TJob* job, const std::function<void(TJob&)>& answered)
{
    job->setAutoDelete(true);
    ++Pending;
    QObject::connect(job, &QKeychain::Job::finished, [job, answered] {
        // Counted down before the answer runs, so a callback that asks PendingJobs no longer finds
        // its own job in the count.
        --Pending;
        if (answered)
            answered(*job);
    });
    job->start();
}

} // namespace

bool Available()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    QDBusConnectionInterface& names = *bus.interface();
    const QStringList services{QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd6"),
                               QStringLiteral("org.kde.kwalletd5")};
    for (const QString& name : services)
        if (names.isServiceRegistered(name).value())
            return true;
    // A service that is not running still counts when the bus can start it on demand.
    const QStringList activatable = names.activatableServiceNames().value();
    for (const QString& name : services)
        if (activatable.contains(name))
            return true;
    return false;
}

TKeyringResult ReadSecret(const QString& service, const QString& key, QString& secret)
{
    secret.clear();
    QEventLoop loop;
    // Shared with the job: an answer after the wait reaches nothing of this call.
    auto result = std::make_shared<std::optional<TKeyringResult>>();
    auto found = std::make_shared<QString>();
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    // With loop as the receiver the connection ends with this call, so a late finish cannot reach
    // a destroyed loop.
    QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    Start<QKeychain::ReadPasswordJob>(job, [result, found](QKeychain::ReadPasswordJob& done) {
        *result = ResultOf(done);
        if (**result == TKeyringResult::Ok)
            *found = done.textData();
    });
    QTimer::singleShot(WaitMs, &loop, &QEventLoop::quit);
    // A job that finished inside start() has already set result; its quit() came before exec() and
    // would not end the loop, so entering it would wait out the whole of WaitMs.
    if (!*result) {
        ++Waiting;
        loop.exec();
        --Waiting;
    }
    // Still empty means the timer ended the wait: secret stays empty, and the job stays in Pending
    // until it finishes.
    if (!*result)
        return TKeyringResult::Unavailable;
    secret = *found;
    return **result;
}

void ReadSecretLater(const QString& service, const QString& key,
                     std::function<void(TKeyringResult, const QString&)> answer)
{
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    Start<QKeychain::ReadPasswordJob>(job, [answer = std::move(answer)](QKeychain::ReadPasswordJob& done) {
        const TKeyringResult result = ResultOf(done);
        if (answer)
            answer(result, result == TKeyringResult::Ok ? done.textData() : QString());
    });
}

void WriteSecret(const QString& service, const QString& key, const QString& secret, TAnswer answer)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setTextData(secret);
    Start<QKeychain::WritePasswordJob>(job, [answer = std::move(answer)](QKeychain::WritePasswordJob& done) {
        if (answer)
            answer(ResultOf(done));
    });
}

void DeleteSecret(const QString& service, const QString& key, TAnswer answer)
{
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    Start<QKeychain::DeletePasswordJob>(job, [answer = std::move(answer)](QKeychain::DeletePasswordJob& done) {
        if (answer)
            answer(ResultOf(done));
    });
}

// A read already waiting keeps the time its timer was started with.
void SetWait(int ms)
{
    WaitMs = ms;
}

int PendingJobs()
{
    return Pending;
}

int WaitingReads()
{
    return Waiting;
}

} // namespace Keyring
