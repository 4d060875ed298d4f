// A password typed in the account editor reaches the keyring on the
// dialog's OK, and the file keeps no form of it. The road runs this binary
// again inside its own session bus with a secret service.
#include "foundation/CIniFile32.h"
#include "foundation/CDataPaths.h"
#include "mail/ui/forms/FAccounts.h"
#include "mail/ui/forms/FEditAccount.h"
#include "SorlaTestPaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Follows a password from the editor's key presses to the secret store and back, in two processes.
// The parent test starts this same binary through a shell script with an environment variable set,
// and that variable decides which of the two tests skips itself. The child opens the accounts
// dialog, types into a real editor and presses OK, which saves through this write-back. It then
// reads the file directly and loads a second set of accounts to show where the password went.
class TSavingWriteBack final : public IAccountsWriteBack {
public:
    explicit TSavingWriteBack(TtwAccounts& accounts) : FAccounts(accounts) {}
    void AccountAdded(TtwAccount&) override {}
    void NewsgroupsChanged(TtwAccount&) override {}
    void AccountChanged(TtwAccount&) override {}
    void AccountDeleted(TtwAccount&) override {}
    bool SaveAccountsFile(QString* error) override { return FAccounts.SaveAccounts(error); }

private:
    TtwAccounts& FAccounts;
};

bool InKeyringChild() { return qEnvironmentVariable("SORLA_ACCOUNTS_KEYRING_CHILD") == QStringLiteral("1"); }

} // namespace

TEST(AccountsKeyring, ThePasswordTypedInTheEditorGoesToTheKeyring)
{
    // Keeps a child run with a wider filter from starting a child of its own.
    if (InKeyringChild())
        GTEST_SKIP() << "the child runs the dialog";
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SORLA_ACCOUNTS_KEYRING_CHILD", "1");
    // Home, data and runtime folders all lie in the temporary directory, so the session does not
    // use the user's own.
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.remove("XDG_CURRENT_DESKTOP");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("sh", {SORLA_SOURCE_DIR + QStringLiteral("/foundation/tests/data/keyring_session.sh"), "unlocked",
                       QCoreApplication::applicationFilePath(), "--gtest_filter=AccountsKeyringChild.*"});
    // Waits two minutes at most (120000 ms).
    child.waitForFinished(120000);
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(out);
    // The exit code is not enough: a run whose only test was skipped also ends with 0, but it
    // reports 0 tests passed.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << qPrintable(out);
}

TEST(AccountsKeyringChild, EditorOkSavesThePasswordInTheKeyring)
{
    if (!InKeyringChild())
        GTEST_SKIP() << "runs inside a session with a secret store";
    QTemporaryDir dir;
    DataPaths::SetDataRoot(dir.path());
    const QString path = dir.filePath("accounts.ini");
    ASSERT_TRUE(QFile::copy(SORLA_SOURCE_DIR + QStringLiteral("/mail/model/tests/data/accounts_golden.ini"), path));
    // QFile::copy carries the source's permissions over, so a read-only source tree would give a
    // file that OK could not save.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    TtwAccounts accounts(path);
    accounts.SecretStoreId = QStringLiteral("id");
    ASSERT_TRUE(accounts.LoadAccounts());

    TAccountsDialog model(accounts, QStringLiteral("Home POP"));
    TSavingWriteBack host(accounts);
    TFrmAccounts dialog(&model, host);
    QString edited;
    // Stands in for the dialog's own way of opening the editor. Its return value tells the dialog
    // whether the edit was accepted.
    dialog.EditAccount = [&edited](TtwAccount& account, bool) {
        edited = account.Name;
        TFrmEditAccount editor(TAccountEditorLists{{"In"}, {}, {}});
        editor.SetAccount(&account, false);
        editor.show();
        auto* pass = editor.findChild<QLineEdit*>(QStringLiteral("EditInPass"));
        EXPECT_NE(pass, nullptr);
        if (!pass)
            return false;
        // Selects what is there, so the typed text replaces it instead of joining it.
        pass->selectAll();
        QTest::keyClicks(pass, QStringLiteral("typed secret"));
        QTest::mouseClick(editor.BtnOK, Qt::LeftButton);
        return editor.result() == QDialog::Accepted;
    };
    dialog.Init();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // visualItemRect gives viewport coordinates, which is why the clicks go to the viewport and
    // not to the list itself.
    const QPoint first = dialog.AccountTree->visualItemRect(dialog.AccountTree->item(0)).center();
    QTest::mouseClick(dialog.AccountTree->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(dialog.AccountTree->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);

    ASSERT_FALSE(edited.isEmpty()) << "the double click opened the editor";
    TIniFile32 file(path);
    // The default "none" tells a missing key from an empty one: the key has to be there with
    // nothing in it.
    EXPECT_EQ(file.ReadString(edited, QStringLiteral("POPPass"), QStringLiteral("none")), QString())
        << "the file keeps no form of the password";
    TtwAccounts again(path);
    // The same id as at the save, so that this second set looks up the same entry.
    again.SecretStoreId = QStringLiteral("id");
    ASSERT_TRUE(again.LoadAccounts());
    again.FindAccount(edited)->ReadSecret(TtwAccount::TSecret::Incoming);
    EXPECT_EQ(again.FindAccount(edited)->POPPass, QStringLiteral("typed secret"));
}
