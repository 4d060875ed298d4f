#include "platform/CKeyring.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace Keyring {

namespace {

// A store that never answers must not hang the program.
constexpr int kTimeoutMs = 20000;

TKeyringResult Run(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    if (!finished)
        return TKeyringResult::Unavailable;
    switch (job.error()) {
    case QKeychain::NoError: return TKeyringResult::Ok;
    case QKeychain::EntryNotFound: return TKeyringResult::NotFound;
    default: return TKeyringResult::Unavailable;
    }
}

} // namespace

TKeyringResult ReadSecret(const QString& service, const QString& key, QString& secret)
{
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    TKeyringResult result = Run(job);
    secret = result == TKeyringResult::Ok ? job.textData() : QString();
    return result;
}

TKeyringResult WriteSecret(const QString& service, const QString& key, const QString& secret)
{
    QKeychain::WritePasswordJob job(service);
    job.setKey(key);
    job.setTextData(secret);
    return Run(job);
}

TKeyringResult DeleteSecret(const QString& service, const QString& key)
{
    QKeychain::DeletePasswordJob job(service);
    job.setKey(key);
    return Run(job);
}

} // namespace Keyring
