#include "mail/model/IMailTreeHost.h"

#include "mail/model/CMailbox.h"
#include "platform/CVersion.h"

namespace {
IMailTreeHost* gHost = nullptr;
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

TIndexItem* IMailTreeHost::AddMessage(TtwMailbox* mailbox, TmsMessage& message, bool runEvents, bool isNewMail)
{
    return mailbox ? mailbox->AddMessage(&message, runEvents, isNewMail) : nullptr;
}

TIndexItem* IMailTreeHost::AddDownloadedMessage(TmsMessage&) { return nullptr; }
void IMailTreeHost::OnMailboxDeleted(TtwMailbox*) {}
void IMailTreeHost::ClearMessageListOf(TtwMailbox*) {}
void IMailTreeHost::RepaintMessageList(TtwMailbox*) {}
void IMailTreeHost::RedrawTabs() {}
void IMailTreeHost::GroupMemberAdded(TtwMailboxesCollection&, TtwMailbox&) {}
bool IMailTreeHost::ShowChildrenTotals() const { return true; }
QString IMailTreeHost::ListFontName() const { return QStringLiteral("Tahoma"); }
int IMailTreeHost::ListFontSize() const { return 8; }
TOnlineFolderState IMailTreeHost::OnlineState(TtwMailbox*) const { return {}; }

IMailTreeHost& MailTreeHost()
{
    static IMailTreeHost idle;
    return gHost ? *gHost : idle;
}

void SetMailTreeHost(IMailTreeHost* host) { gHost = host; }
