/*
 * Answers the mail store's and mail tree's requests by passing them on to the main form and the
 * services it holds. Two pieces of state are used here besides the form: the last status text and
 * an online flag that gates message fetching. Program settings travel the other way:
 * SettingsChanged gathers them into one snapshot, so it has to run again after a change before the
 * new values show up there. Mailbox and account lookups go to the form's current objects at each
 * call, and a name that is not found gives null, an empty string or false.
 */
#include "shell/CMainStoreHost.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "shell/CMainNetworkHost.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"

namespace {

struct TSystemName {
    const char* Name;
    TMailboxType Type;
};
// Matching ignores case but not spacing: "junk mail" finds mtJunk, while "Junk" or "New Mail"
// finds nothing.
constexpr TSystemName kSystemNames[] = {
    {"In", mtIn},     {"Out", mtOut},           {"Draft", mtDraft}, {"Sent", mtSent},
    {"Trash", mtTrash}, {"Junk Mail", mtJunk}, {"NewMail", mtNewMail}, {"Search", mtSearch},
};

} // namespace

void TMainStoreHost::SettingsChanged()
{
    // The snapshot is built from a fresh object each time, so user columns appended below do not
    // pile up over repeated calls.
    const TProgramSettings& program = FMain.Settings.Program;
    TStoreSettings settings;
    settings.BackupOnCompress = program.BackupOnCompress;
    settings.EncodeAttIn = program.EncodeAttIn;
    settings.EncodeAttOut = program.EncodeAttOut;
    settings.AttachPath = FMain.Settings.Mail.AttachPath;
    settings.OverwriteAttach = FMain.Settings.Mail.OverwriteAttach;
    settings.OverwriteExt = FMain.Settings.Mail.OverwriteExt;
    for (const QString& name : program.UserCol)
        settings.UserColumnNames << name;
    // This comes from the form itself and not from its Settings, and is copied as it stands at the
    // time of the call.
    settings.DebugLog = FMain.NetTrace;
    settings.ShowChildrenTotals = program.ShowChildrenTotals;
    settings.ListFontName = program.IndexFont;
    settings.ListFontSize = program.IndexFontSize;
    FSettings.Set(settings);
}

// --- IMailStoreHost ---

void TMainStoreHost::UpdateStatusMessage(int kind, const QString& text)
{
    // The text is kept whatever its kind, so a later message of another kind replaces it.
    FStatus = text;
    FMain.Ui().SetStatusText(kind, text);
}

TtwAccounts* TMainStoreHost::Accounts() const { return FMain.Accounts(); }
void TMainStoreHost::LogNotice(const QString& line) { FMain.AddDebug(line); }
const IMailboxLookup* TMainStoreHost::MailboxLookup() const { return FMain.MailStore()->Lookup(); }

TtwMailbox* TMainStoreHost::GetMailbox(const QString& name) const
{
    // The store's own search goes first, so a mailbox it finds under a name such as "In" wins over
    // the system name.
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

// Gives what the account holds at this moment and asks no key store; AskAccountPass is the call
// that requests the password.
QString TMainStoreHost::GetAccountPass(const QString& accountName) const
{
    const TtwAccounts* accounts = FMain.Accounts();
    const TtwAccount* account = accounts ? accounts->FindAccount(accountName) : nullptr;
    return account ? account->EncryptPass : QString();
}

bool TMainStoreHost::AskAccountPass(const QString& accountName, std::function<void()> answered)
{
    const TtwAccounts* accounts = FMain.Accounts();
    const TtwAccount* account = accounts ? accounts->FindAccount(accountName) : nullptr;
    // On this path answered is never called, so the caller must go on by itself when it gets
    // false.
    if (!account)
        return false;
    // The answer goes to the account of that name when it comes: the list may
    // have been edited meanwhile.
    return account->AskSecret(TtwAccount::TSecret::Encryption,
                              [this, accountName, answered = std::move(answered)](const TSecretAnswer& answer) {
                                  const TtwAccounts* now = FMain.Accounts();
                                  if (const TtwAccount* named = now ? now->FindAccount(accountName) : nullptr)
                                      named->TakeSecret(TtwAccount::TSecret::Encryption, answer);
                                  // Runs even if the account has gone and the answer was dropped,
                                  // so a waiting caller still continues.
                                  if (answered)
                                      answered();
                              }) != nullptr;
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

bool TMainStoreHost::GetOnlineMessage(TtwMailbox* mailbox, TIndexItem* entry)
{
    // While offline the && stops here, and the online folders are not asked to fetch.
    return FOnLine && FMain.Services().OnlineFolders->FetchMessages(mailbox, entry);
}

TOnlineFolderState TMainStoreHost::OnlineState(TtwMailbox* mailbox) const
{
    return FMain.Services().OnlineFolders->OnlineState(mailbox);
}

TtwMailboxes* TMainStoreHost::DownloadTree() const
{
    // Gives null as long as there is no store, so callers must check the result.
    IMailStore* store = FMain.MailStore();
    return store ? &store->LocalTree() : nullptr;
}

const TtwAccount* TMainStoreHost::DefaultAccount() const { return FMain.DefaultAccount; }

void TMainStoreHost::AddDebug(const QString& line) { FMain.AddDebug(line); }
