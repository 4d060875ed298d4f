// The account statements: the run's copy, the list it is handed back to, and
// passwords that cross the script only scrambled.
#include "ScriptTestSupport.h"
#include "foundation/CScramble.h"
#include "mail/model/CAccountPasswordKeys.h"
#include "mail/model/CAccounts.h"

namespace {

// Runs account scripts against a real list of two accounts, Home with a password and Work without
// one, Home being the host's default. The host gets plain pointers to the list and the default
// account, while the fixture keeps ownership. Script variables show what the run's own copy holds;
// Named shows what reached the list afterwards.
class ScriptAccounts : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        Accounts = std::make_unique<TtwAccounts>(Dir.path() + QStringLiteral("/accounts.ini"));
        AddAccount(QStringLiteral("Home"), QStringLiteral("s3cret pass"));
        AddAccount(QStringLiteral("Work"), QString());
        Host.AccountList = Accounts.get();
        Host.Default = Accounts->FindAccount(QStringLiteral("Home"));
    }
    void AddAccount(const QString& name, const QString& password)
    {
        auto account = std::make_unique<TtwAccount>();
        account->Name = name;
        account->FullName = name + QStringLiteral(" User");
        account->POPPass = password;
        ASSERT_TRUE(Accounts->Add(std::move(account)));
    }
    // Dereferences the search result unchecked, so the account must still be in the list; once
    // Home is removed, only Work may be asked for.
    TtwAccount& Named(const char* name) { return *Accounts->FindAccount(QString::fromUtf8(name)); }

    std::unique_ptr<TtwAccounts> Accounts;
};

TEST_F(ScriptAccounts, ReadAndSetTheRunsAccount)
{
    ASSERT_EQ(Run("ReadAccount $a\nReadFullname $f\nSetEmail new@x.org\nReadEmail $e"), QString());
    EXPECT_EQ(Value("$a"), "Home");
    EXPECT_EQ(Value("$f"), "Home User");
    EXPECT_EQ(Value("$e"), "new@x.org");
    EXPECT_EQ(Named("Home").Email, QStringLiteral("new@x.org")) << "handed to the list";
    EXPECT_TRUE(Named("Home").Modified) << "saved with the accounts";

    EXPECT_EQ(Run("ReadEmail #e"), QStringLiteral("Parameter for ReadEmail has to be a string variable ($var)"));
    EXPECT_EQ(Run("SetSMTP a b"), QStringLiteral("SetSMTP needs 1 parameter"));
}

TEST_F(ScriptAccounts, PasswordCopiedScrambled)
{
    // SetAccount comes before SetPassword, so the scrambled text from Home lands in Work, where it
    // is unscrambled again. Work started with an empty password, so the match below can only come
    // from this script.
    ASSERT_EQ(Run("ReadPassword $p\nSetAccount Work\nSetPassword $p\nReadAccount $now"), QString());
    EXPECT_EQ(Value("$now"), "Work");
    EXPECT_EQ(Value("$p"), ScramblePassword(QStringLiteral("s3cret pass"), AccountPasswordKeys::kServer).toUtf8())
        << "never in clear";
    EXPECT_EQ(Named("Work").POPPass, QStringLiteral("s3cret pass"));

    // The encryption password has a key of its own. A new run starts from the host's default
    // again, so Home is changed although the run before ended on Work.
    ASSERT_EQ(Run("SetEncryptionPassword \"" + ScramblePassword(QStringLiteral("k"), AccountPasswordKeys::kEncrypt).toUtf8()
                  + "\""),
              QString());
    EXPECT_EQ(Named("Home").EncryptPass, QStringLiteral("k"));
}

TEST_F(ScriptAccounts, ADeletedAccountReceivesNothing)
{
    // Removes the account after the run has started. Host.Default has to be cleared in the same
    // step, or it would keep pointing at the removed account.
    Host.OnStarted = [this] { Accounts->Remove(Accounts->FindAccount(QStringLiteral("Home"))); Host.Default = nullptr; };
    ASSERT_EQ(Run("SetFullname Changed\nReadFullname $f"), QString());
    EXPECT_EQ(Value("$f"), "Changed") << "the run's copy";
    EXPECT_EQ(Named("Work").FullName, QStringLiteral("Work User"));
}

TEST_F(ScriptAccounts, WithoutAccounts)
{
    Host.AccountList = nullptr;
    Host.Default = nullptr;
    // With no list, naming an account is no error either: the run goes to its end and the reads
    // give empty values.
    ASSERT_EQ(Run("ReadEmail $e\nSetEmail x@y\nSetAccount Home\nReadAccount $a"), QString());
    EXPECT_EQ(Value("$e"), "");
    EXPECT_EQ(Value("$a"), "") << "a run that started without an account keeps having none";
}

} // namespace
