// "news:" addresses: the group subscribed (after a question) on the news
// account of the address's server, then opened.
#include "mail/ui/CMailController.h"

#include "foundation/FProcs.h"
#include "foundation/CCommaText.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/ui/CAccountsWriteBack.h"
#include "mail/ui/CNewsAddress.h"
#include "mail/ui/FIndex.h"
#include "shell/IMailFrame.h"
#include "shell/IUiServices.h"

namespace {

// Turns the text of a news address into an open newsgroup folder. GoToNewsgroup parses the
// address, picks the account by its server or else the default news account, and asks before it
// changes any subscription. On a yes it either extends the account's comma-separated group list or
// has AddNewsAccount create an account that already holds the group, then saves the accounts file.
// The group's folder is looked up after these changes.
TtwAccount* NewsAccountOfServer(const TtwAccounts& accounts, const QString& server)
{
    for (int i = 0; i < accounts.Count(); ++i) {
        TtwAccount* account = accounts.Items(i);
        if (account->Protocol == apNNTP && account->POPServer.compare(server, Qt::CaseInsensitive) == 0)
            return account;
    }
    return nullptr;
}

bool Subscribed(const TtwAccount& account, const QString& group)
{
    // Whole entries are compared, without surrounding blanks or regard to case: "comp.lang" does
    // not match the entry "comp.lang.c".
    for (const QString& entry : CommaTextToList(account.Newsgroup))
        if (entry.trimmed().compare(group, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// "My Newsgroups", numbered while an account has the name.
QString UnusedNewsAccountName(const TtwAccounts& accounts)
{
    QString name = QStringLiteral("My Newsgroups");
    while (accounts.FindAccount(name)) {
        // The blank is added only while no digit ends the name, so that later rounds change the
        // number alone.
        if (!name.back().isDigit())
            name += u' ';
        IncrementTrailingNumber(name);
    }
    return name;
}

} // namespace

TtwAccount* TMailController::AddNewsAccount(const TNewsAddress& address)
{
    TtwAccounts& accounts = *FMain.Accounts();
    auto account = std::make_unique<TtwAccount>();
    account->Name = UnusedNewsAccountName(accounts);
    account->POPServer = address.Server;
    account->POPUser = address.User;
    account->POPPass = address.Password;
    account->Protocol = apNNTP;
    account->Newsgroup = address.Group;
    if (FMain.VerifyDefaultAccount() && FMain.DefaultAccount()) {
        account->FullName = FMain.DefaultAccount()->FullName;
        account->Email = FMain.DefaultAccount()->Email;
    }
    account->Modified = true;
    // The raw pointer is taken before the move, which leaves account empty; from then on the
    // accounts own the object.
    TtwAccount* added = account.get();
    QString error;
    if (!accounts.Add(std::move(account), &error)) {
        FUi.ShowMessage(error, TMessageKind::Error);
        return nullptr;
    }
    TProgramAccountsWriteBack(FMain, this).AccountAdded(*added);
    return added;
}

void TMailController::GoToNewsgroup(const QString& text)
{
    const TNewsAddress address = ParseNewsAddress(text);
    if (address.Group.isEmpty() || !FMain.Accounts())
        return;
    TtwAccount* account = nullptr;
    if (!address.Server.isEmpty())
        account = NewsAccountOfServer(*FMain.Accounts(), address.Server);
    else if (VerifyDefaultNewsAccount())
        account = FMain.DefaultNewsAccount();
    // A link from a message changes the accounts only when the user says so.
    if (!account || !Subscribed(*account, address.Group)) {
        const QString server = address.Server.isEmpty() ? QStringLiteral("the default news server") : address.Server;
        if (!AskYesNo(QStringLiteral("Subscribe to the newsgroup %1 on %2?").arg(address.Group, server)))
            return;
        TProgramAccountsWriteBack writeBack(FMain, this);
        if (account) {
            // A comma goes in only after existing text: "a.b" becomes "a.b,c.d", while an empty or
            // blank list gets no leading comma.
            account->Newsgroup += (account->Newsgroup.trimmed().isEmpty() ? QString() : QStringLiteral(",")) + address.Group;
            account->Modified = true;
            writeBack.NewsgroupsChanged(*account);
        } else if (!(account = AddNewsAccount(address))) {
            return;
        }
        QString error;
        // A failed save is only reported: the subscription stays in memory and the folder is still
        // looked up.
        if (!writeBack.SaveAccountsFile(&error))
            FUi.ShowMessage(error, TMessageKind::Error);
    }
    TtwMailbox* root = GetAccountOnlineMailbox(account);
    TtwMailbox* group = root && root->Children ? root->Children->FindServerFolder(account, address.Group) : nullptr;
    if (!group)
        return;
    if (FWindows)
        FWindows->SelectFolder(group);
    // Opening a mailbox unloads the list first, so a group already shown is left as it is.
    if (FList && FList->CurrentMailbox != group)
        OpenMailbox(group, true);
}
