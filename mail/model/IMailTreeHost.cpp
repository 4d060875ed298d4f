/*
 * Supplies default answers for the tree host, hands out the bound host or an idle one, and lets a
 * worker wait for an account password. AwaitAccountPass sends the question to the main thread
 * through Synchronize, then blocks the worker until the host's callback signals. The password
 * itself is not returned; GetAccountPass has it afterwards.
 */
#include "mail/model/IMailTreeHost.h"

#include "foundation/CBindingSlot.h"
#include "foundation/CSecretStore.h"
#include "foundation/CWorkerThread.h"
#include "platform/CVersion.h"

namespace {
class TIdleHost final : public IMailTreeHost, public TStandIn {};

TBindingSlot<IMailTreeHost> GMailTreeHostSlot("IMailTreeHost");
}

QString IMailTreeHost::RememberedEncryptionPassword() const { return {}; }
QString IMailTreeHost::GetAccountPass(const QString&) const { return {}; }
// Returns false without calling answered; AwaitAccountPass relies on that false to skip its wait.
bool IMailTreeHost::AskAccountPass(const QString&, std::function<void()>) { return false; }

QString IMailTreeHost::VersionCaption() const
{
    return QStringLiteral("%1 %2.%3 (%4)")
        .arg(QString::fromLatin1(SorlaVersion::kProductName))
        .arg(SorlaVersion::kMajor)
        .arg(SorlaVersion::kMinor)
        .arg(SorlaVersion::kBuild);
}

bool IMailTreeHost::AnyEventsPresent(int, TtwMailbox*) const { return false; }

TtwMailboxes* IMailTreeHost::DownloadTree() const { return nullptr; }
const TtwAccount* IMailTreeHost::DefaultAccount() const { return nullptr; }
void IMailTreeHost::AddDebug(const QString&) {}
TOnlineFolderState IMailTreeHost::OnlineState(TtwMailbox*) const { return {}; }

bool AwaitAccountPass(const QString& accountName, TWorkerThread& worker, TCancelToken* stop)
{
    // Not on the worker's own thread (a test's direct call): a wait here
    // would hold the thread that gives the answer.
    if (QThread::currentThread() != &worker)
        return true;
    // Shared with the callback by value, because a cancelled wait can return before the host
    // answers.
    auto answer = std::make_shared<TSecretAnswer>();
    bool asked = false;
    if (!worker.Synchronize([&] {
            asked = MailTreeHost().AskAccountPass(accountName, [answer] { answer->Give(true, true, {}); });
        }))
        return false;
    // True means only that there is nothing left to wait for: with the idle host asked stays false
    // and the result is true at once.
    return !asked || answer->Wait(worker.CancelToken().get(), stop);
}

IMailTreeHost& MailTreeHost()
{
    static TIdleHost idle;
    IMailTreeHost* host = GMailTreeHostSlot.Get();
    return host ? *host : idle;
}

IMailTreeHost* SetMailTreeHost(IMailTreeHost* host) { return GMailTreeHostSlot.Set(host); }
