#include "mail/model/IMailStoreHost.h"

namespace {
IMailStoreHost* gHost = nullptr;
}

void IMailStoreHost::DoEvents(int, TmsMessage*, TIndexItem*, TtwMailbox*) {}
void IMailStoreHost::AccountReceivedNewMail(TtwAccount*) {}
bool IMailStoreHost::GetOnlineMessage(TtwMailbox*, TIndexItem*) { return false; }
void IMailStoreHost::MailboxItemExpired(TIndexItem*, TIndexItem*) {}
void IMailStoreHost::UpdateStatusMessage(int, const QString&) {}
QString IMailStoreHost::StatusMessage() const { return {}; }
void IMailStoreHost::SetProgress(int) {}
bool IMailStoreHost::CancelRequested() { return false; }
void IMailStoreHost::MarkNewMailShown() {}
bool IMailStoreHost::OnLine() const { return true; }
void IMailStoreHost::SetOnLine(bool) {}
void IMailStoreHost::ItemAdded(TtwMailbox*, TIndexItem*) {}
void IMailStoreHost::VirtualMailboxProcessor(TtwMailbox*, TIndexItem*) {}
void IMailStoreHost::OnItemFree(TtwMailbox*, TIndexItem*) {}
void IMailStoreHost::OnLockMailboxUpdates(TtwMailbox*) {}
void IMailStoreHost::OnUnlockMailboxUpdates(TtwMailbox*) {}
void IMailStoreHost::RefreshMailboxCaption(TtwMailbox*) {}
void IMailStoreHost::ExpandParentRows(TtwMailbox*) {}
bool IMailStoreHost::BackupOnCompress() const { return true; }
bool IMailStoreHost::EncodeAttIn() const { return false; }
QString IMailStoreHost::AttachPath() const { return QStringLiteral("Attach\\"); }
bool IMailStoreHost::EncodeAttOut() const { return false; }
bool IMailStoreHost::OverwriteAttach() const { return false; }
QString IMailStoreHost::OverwriteExt() const { return {}; }
QString IMailStoreHost::DefaultUserColumnName(int) const { return {}; }
bool IMailStoreHost::DebugLog() const { return false; }
TtwAccounts* IMailStoreHost::Accounts() const { return nullptr; }
const IMailboxLookup* IMailStoreHost::MailboxLookup() const { return nullptr; }
TtwMailbox* IMailStoreHost::GetMailbox(const QString&) const { return nullptr; }
TtwMailbox* IMailStoreHost::GetSystemMailbox(const QString&) const { return nullptr; }
QString IMailStoreHost::SecretStoreId() const { return {}; }

IMailStoreHost& MailStoreHost()
{
    static IMailStoreHost idle;
    return gHost ? *gHost : idle;
}

void SetMailStoreHost(IMailStoreHost* host) { gHost = host; }
