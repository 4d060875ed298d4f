#include "shell/CMainStoreHost.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "shell/CMainNetworkHost.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"

#include <exception>

namespace {

struct TSystemName {
    const char* Name;
    TMailboxType Type;
};
constexpr TSystemName kSystemNames[] = {
    {"In", mtIn},     {"Out", mtOut},           {"Draft", mtDraft}, {"Sent", mtSent},
    {"Trash", mtTrash}, {"Junk Mail", mtJunk}, {"NewMail", mtNewMail}, {"Search", mtSearch},
};

} // namespace

// --- IMailStoreHost ---

void TMainStoreHost::UpdateStatusMessage(int kind, const QString& text)
{
    FStatus = text;
    FMain.Ui().SetStatusText(kind, text);
}

void TMainStoreHost::RefreshMailboxCaption(TtwMailbox* mailbox)
{
    if (mailbox)
        mailbox->RefreshNode();
}

bool TMainStoreHost::BackupOnCompress() const { return FMain.Settings.Program.BackupOnCompress; }
bool TMainStoreHost::EncodeAttIn() const { return FMain.Settings.Program.EncodeAttIn; }
QString TMainStoreHost::AttachPath() const { return FMain.Settings.Mail.AttachPath; }
bool TMainStoreHost::EncodeAttOut() const { return FMain.Settings.Program.EncodeAttOut; }
bool TMainStoreHost::OverwriteAttach() const { return FMain.Settings.Mail.OverwriteAttach; }
QString TMainStoreHost::OverwriteExt() const { return FMain.Settings.Mail.OverwriteExt; }

QString TMainStoreHost::DefaultUserColumnName(int column) const
{
    const auto& names = FMain.Settings.Program.UserCol;
    return column >= 1 && size_t(column) <= names.size() ? names[size_t(column - 1)] : QString();
}

bool TMainStoreHost::DebugLog() const { return FMain.NetTrace; }
TtwAccounts* TMainStoreHost::Accounts() const { return FMain.Accounts(); }
const IMailboxLookup* TMainStoreHost::MailboxLookup() const { return FMain.MailStore()->Lookup(); }

TtwMailbox* TMainStoreHost::GetMailbox(const QString& name) const
{
    if (TtwMailbox* mailbox = FMain.MailStore()->FindMailbox(name))
        return mailbox;
    return GetSystemMailbox(name);
}

TtwMailbox* TMainStoreHost::GetSystemMailbox(const QString& name) const
{
    for (const TSystemName& system : kSystemNames)
        if (name.compare(QLatin1String(system.Name), Qt::CaseInsensitive) == 0)
            return FMain.MailStore()->SystemMailbox(system.Type);
    return nullptr;
}

QString TMainStoreHost::SecretStoreId() const { return FMain.Settings.Program.SecretStoreId; }

// --- IMailTreeHost ---

QString TMainStoreHost::RememberedEncryptionPassword() const { return FMain.EncryptionPassword; }

QString TMainStoreHost::GetAccountPass(const QString& accountName) const
{
    const TtwAccounts* accounts = FMain.Accounts();
    const TtwAccount* account = accounts ? accounts->FindAccount(accountName) : nullptr;
    return account ? account->EncryptPass : QString();
}

QString TMainStoreHost::VersionCaption() const { return FMain.VersionCaption; }

void TMainStoreHost::DoEvents(int kind, TmsMessage* message, TIndexItem* entry, TtwMailbox* mailbox)
{
    FMain.DoEvents(TEventTrigger(kind), message, entry, mailbox);
}

void TMainStoreHost::AccountReceivedNewMail(TtwAccount* account)
{
    FMain.MainNetworkHost().AccountReceivedNewMail(account);
}

void TMainStoreHost::OnLockMailboxUpdates(TtwMailbox*) { ++FMain.MailboxUpdateLocks; }

void TMainStoreHost::OnUnlockMailboxUpdates(TtwMailbox*)
{
    if (FMain.MailboxUpdateLocks > 0)
        --FMain.MailboxUpdateLocks;
}

TIndexItem* TMainStoreHost::AddMessage(TtwMailbox* mailbox, TmsMessage& message, bool runEvents, bool isNewMail)
{
    if (!mailbox)
        return nullptr;
    TIndexItem* entry = mailbox->AddMessage(&message, runEvents, isNewMail);
    if (entry && runEvents && mailbox->GetNotify())
        if (TtwMailbox* newMail = FMain.MailStore()->SystemMailbox(mtNewMail))
            newMail->AddLinkedItem(entry, mailbox);
    return entry;
}

// The In mailbox of the account (its "Mailbox" value, made when missing),
// else of the default account, else the program's In.
TtwMailbox* TMainStoreHost::DownloadTarget(const TtwAccount* account) const
{
    if (!account)
        account = FMain.DefaultAccount;
    if (account && !account->Mailbox.trimmed().isEmpty())
        if (TtwMailbox* mailbox = FMain.MailStore()->CreateMailbox(account->Mailbox))
            return mailbox;
    return FMain.MailStore()->SystemMailbox(mtIn);
}

TIndexItem* TMainStoreHost::AddDownloadedMessage(TmsMessage& message)
{
    const TtwAccounts* accounts = FMain.Accounts();
    const QString accountName = GetHeaderField(message.Headers, QStringLiteral("X-Account:")).trimmed();
    const TtwAccount* account = accounts && !accountName.isEmpty() ? accounts->FindAccount(accountName) : nullptr;
    TtwMailbox* mailbox = DownloadTarget(account);
    if (!mailbox)
        return nullptr;
    bool scan = false;
    bool detached = false;
    try {
        PrepareReceivedMessage(message, account, scan, detached, FMain.Settings.Program.VirusExt);
    } catch (const std::exception& e) {
        // The message is kept as it came; attachments saved before stay.
        FMain.AddDebug(QStringLiteral("  Attachments not saved: ") + QString::fromUtf8(e.what()));
    }
    TIndexItem* entry = AddMessage(mailbox, message, true, true);
    if (entry)
        entry->SetUnread(true);
    return entry;
}

bool TMainStoreHost::ShowChildrenTotals() const { return FMain.Settings.Program.ShowChildrenTotals; }
QString TMainStoreHost::ListFontName() const { return FMain.Settings.Program.IndexFont; }
int TMainStoreHost::ListFontSize() const { return FMain.Settings.Program.IndexFontSize; }

void TMainStoreHost::GroupMemberAdded(TtwMailboxesCollection& group, TtwMailbox& member)
{
    if (OnGroupMemberAdded)
        OnGroupMemberAdded(group, member);
}
