#include "mail/model/IMailStoreHost.h"

#include "foundation/CScopedBinding.h"

#include <utility>

namespace {
class TIdleHost final : public IMailStoreHost, public TStandIn {};

IMailStoreHost* gHost = nullptr;
}

void IMailStoreHost::DoEvents(int, TmsMessage*, TIndexItem*, TtwMailbox*) {}
void IMailStoreHost::AccountReceivedNewMail(TtwAccount*) {}
bool IMailStoreHost::GetOnlineMessage(TtwMailbox*, TIndexItem*) { return false; }
void IMailStoreHost::UpdateStatusMessage(int, const QString&) {}
QString IMailStoreHost::StatusMessage() const { return {}; }
void IMailStoreHost::SetProgress(int) {}
bool IMailStoreHost::CancelRequested() { return false; }
void IMailStoreHost::MarkNewMailShown() {}
bool IMailStoreHost::OnLine() const { return true; }
void IMailStoreHost::SetOnLine(bool) {}
TtwAccounts* IMailStoreHost::Accounts() const { return nullptr; }
const IMailboxLookup* IMailStoreHost::MailboxLookup() const { return nullptr; }
TtwMailbox* IMailStoreHost::GetMailbox(const QString&) const { return nullptr; }
TtwMailbox* IMailStoreHost::GetSystemMailbox(const QString&) const { return nullptr; }
QString IMailStoreHost::SecretStoreId() const { return {}; }
void IMailStoreHost::LogNotice(const QString&) {}

IMailStoreHost& MailStoreHost()
{
    static TIdleHost idle;
    return gHost ? *gHost : idle;
}

IMailStoreHost* SetMailStoreHost(IMailStoreHost* host) { return std::exchange(gHost, host); }
