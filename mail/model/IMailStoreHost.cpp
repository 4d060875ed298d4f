/*
 * Gives every host method a harmless default and hands out the host in force. MailStoreHost
 * returns the bound host or, when the slot is empty, a shared idle one built from these defaults.
 * A bound host that overrides only some methods gets the same defaults for the rest.
 */
#include "mail/model/IMailStoreHost.h"

#include "foundation/CBindingSlot.h"

namespace {
class TIdleHost final : public IMailStoreHost, public TStandIn {};

TBindingSlot<IMailStoreHost> GMailStoreHostSlot("IMailStoreHost");
}

void IMailStoreHost::DoEvents(int, TmsMessage*, TIndexItem*, TtwMailbox*) {}
void IMailStoreHost::AccountReceivedNewMail(TtwAccount*) {}
bool IMailStoreHost::GetOnlineMessage(TtwMailbox*, TIndexItem*) { return false; }
void IMailStoreHost::UpdateStatusMessage(int, const QString&) {}
QString IMailStoreHost::StatusMessage() const { return {}; }
void IMailStoreHost::SetProgress(int) {}
bool IMailStoreHost::CancelRequested() { return false; }
void IMailStoreHost::MarkNewMailShown() {}
// Counts as online with no controller bound, so OnLine alone does not show that one exists.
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
    // Built on the first call and kept from then on, so the returned reference does not dangle.
    static TIdleHost idle;
    IMailStoreHost* host = GMailStoreHostSlot.Get();
    return host ? *host : idle;
}

IMailStoreHost* SetMailStoreHost(IMailStoreHost* host) { return GMailStoreHostSlot.Set(host); }
