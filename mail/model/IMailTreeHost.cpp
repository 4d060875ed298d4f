#include "mail/model/IMailTreeHost.h"

#include "foundation/CBindingSlot.h"
#include "platform/CVersion.h"

namespace {
class TIdleHost final : public IMailTreeHost, public TStandIn {};

TBindingSlot<IMailTreeHost> GMailTreeHostSlot("IMailTreeHost");
}

QString IMailTreeHost::RememberedEncryptionPassword() const { return {}; }
QString IMailTreeHost::GetAccountPass(const QString&) const { return {}; }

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

IMailTreeHost& MailTreeHost()
{
    static TIdleHost idle;
    IMailTreeHost* host = GMailTreeHostSlot.Get();
    return host ? *host : idle;
}

IMailTreeHost* SetMailTreeHost(IMailTreeHost* host) { return GMailTreeHostSlot.Set(host); }
