// OK of the accounts dialog in a loaded program: a deleted account takes its
// server folders and their files along and clears the list showing one; a
// renamed account's server folder files take its new name.
#include "ControllerTestSupport.h"

#include "mail/model/CMailboxes.h"
#include "mail/ui/CAccountsWriteBack.h"
#include "shell/CServerRoot.h"

#include <QDir>

namespace {

class AccountsWriteBackTest : public MailControllerTest {
protected:
    // Has to run before the program loads its accounts, since the tests find "Imap" and "Home"
    // there. The Index values put "Imap" in row 0, the row the tests delete and rename.
    void SetUpData() override
    {
        QDir().mkpath(DataFolder());
        Write(DataFolder() + QStringLiteral("accounts.ini"),
              "[Imap]\r\nIMAP=1\r\nPOPServer=imap.example.org\r\nIndex=0\r\n"
              "[Home]\r\nPOPServer=pop.example.org\r\nIndex=1\r\n");
    }

    // The account's server root with a stored message, shown in the list.
    TtwMailbox* ShownRoot()
    {
        TtwAccount* imap = Main->Accounts()->FindAccount(QStringLiteral("Imap"));
        TtwMailbox* root = BindServerRoot(*Main->MailStore(), *imap);
        // EXPECT and not ASSERT, because the fatal form returns without a value and so works only
        // in void functions.
        EXPECT_NE(root, nullptr);
        Store(root, 1);
        // Writes the index so that the folder has files on disk for OK to delete or rename.
        root->SaveIndex();
        EXPECT_TRUE(Controller->OpenMailbox(root, false));
        return root;
    }
    // Names of the files and directories beside the server folders. The tests filter them by
    // account name, which matches any entry containing it.
    QStringList FilesOfAccounts() const
    {
        TtwMailbox* accounts = Main->MailStore()->SystemMailbox(mtOnlineFolders);
        return QDir(accounts->Children->GetDirectory()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // Unlike a recording host, this one acts on the real frame and controller, so folders, files
    // and the shown list really change.
    bool Ok(TAccountsDialog& dialog)
    {
        TProgramAccountsWriteBack host(Main->MailFrame(), Controller.get());
        QString error;
        const bool saved = dialog.SaveAccounts(host, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        return saved;
    }
};

} // namespace

TEST_F(AccountsWriteBackTest, DeletingAnImapAccountDeletesItsServerFolders)
{
    ShownRoot();
    // Without files at the start, finding none after OK would prove nothing.
    ASSERT_FALSE(FilesOfAccounts().filter(QStringLiteral("Imap")).isEmpty());
    // Makes the account about to be deleted the default, so that OK has to move the pointer on to
    // a remaining account.
    Main->DefaultAccount = Main->Accounts()->FindAccount(QStringLiteral("Imap"));
    TAccountsDialog dialog(*Main->Accounts(), QStringLiteral("Imap"));
    dialog.Delete({0});
    ASSERT_TRUE(Ok(dialog));
    EXPECT_TRUE(FilesOfAccounts().filter(QStringLiteral("Imap")).isEmpty()) << qPrintable(FilesOfAccounts().join(' '));
    EXPECT_EQ(Controller->ShownMailbox(), nullptr) << "the list showed the deleted folder";
    EXPECT_TRUE(Services.Calls.contains(QStringLiteral("RemoveFolder Imap")));
    EXPECT_EQ(Main->Accounts()->Count(), 1);
    // "Home" is the only account left and so becomes the default.
    EXPECT_EQ(Main->DefaultAccount, Main->Accounts()->FindAccount(QStringLiteral("Home")));
}

TEST_F(AccountsWriteBackTest, CancelKeepsTheServerFolders)
{
    ShownRoot();
    const QStringList before = FilesOfAccounts();
    {
        // The dialog ends with this block without SaveAccounts being called, which is a Cancel.
        TAccountsDialog dialog(*Main->Accounts(), QStringLiteral("Imap"));
        dialog.Delete({0});
    }
    EXPECT_EQ(FilesOfAccounts(), before);
    EXPECT_NE(Controller->ShownMailbox(), nullptr);
}

TEST_F(AccountsWriteBackTest, RenamingMovesTheServerFolderFiles)
{
    // Kept across OK: the mailbox is renamed in place, so this pointer stays valid and the list
    // goes on showing the same object.
    TtwMailbox* root = ShownRoot();
    TAccountsDialog dialog(*Main->Accounts(), QStringLiteral("Imap"));
    QString error;
    ASSERT_TRUE(dialog.Rename(0, QStringLiteral("Office"), &error));
    ASSERT_TRUE(Ok(dialog));
    EXPECT_EQ(root->Name, "Office");
    EXPECT_TRUE(FilesOfAccounts().filter(QStringLiteral("Imap")).isEmpty()) << qPrintable(FilesOfAccounts().join(' '));
    EXPECT_FALSE(FilesOfAccounts().filter(QStringLiteral("Office")).isEmpty());
    EXPECT_TRUE(root->AccountRoot);
    EXPECT_EQ(Controller->ShownMailbox(), root);
    // The folder must still be tied to the account that is now found under the new name.
    EXPECT_EQ(root->Account, Main->Accounts()->FindAccount(QStringLiteral("Office")));
}

// The account exists only in the dialog until OK. The host then has the services add its folder
// and rebuild it; the two checks do not fix the order of these calls.
TEST_F(AccountsWriteBackTest, ANewAccountGetsItsOnlineFolder)
{
    TAccountsDialog dialog(*Main->Accounts(), QStringLiteral("Imap"));
    auto news = std::make_unique<TtwAccount>();
    news->Name = QStringLiteral("News");
    news->Protocol = apNNTP;
    dialog.AddNewAccount(std::move(news));
    ASSERT_TRUE(Ok(dialog));
    EXPECT_TRUE(Services.Calls.contains(QStringLiteral("AddFolder News")));
    EXPECT_TRUE(Services.Calls.contains(QStringLiteral("RebuildFolder News")));
    EXPECT_NE(Main->Accounts()->FindAccount(QStringLiteral("News")), nullptr);
}
