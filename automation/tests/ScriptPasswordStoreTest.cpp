// A password copied by ReadPassword and SetPassword from one account to
// another reaches the other account's stored secret: in the keyring when a
// secret service runs, else in the accounts file's scrambled form. Each road
// runs this binary again in its own session ("keyring") or without a bus.
#include "ScriptTestSupport.h"
#include "SorlaTestPaths.h"
#include "foundation/CScramble.h"
#include "mail/model/CAccountPasswordKeys.h"
#include "mail/model/CAccounts.h"

#include <QProcess>

namespace {

const char* const kChildMode = "SORLA_SCRIPT_PASSWORD_CHILD";

QString RunChild(const QString& mode, int* exitCode)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildMode, mode);
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.remove("XDG_CURRENT_DESKTOP");
    const QStringList args{"--gtest_filter=ScriptPasswordChild.*"};
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (mode == QLatin1String("keyring")) {
        child.setProcessEnvironment(env);
        child.start("sh", QStringList{SORLA_SOURCE_DIR + QStringLiteral("/foundation/tests/data/keyring_session.sh"),
                                      "unlocked", QCoreApplication::applicationFilePath()} + args);
    } else {
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), args);
    }
    child.waitForFinished(120000);
    *exitCode = child.exitCode();
    return QString::fromUtf8(child.readAll());
}

class ScriptPasswordChild : public ScriptTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kChildMode))
            GTEST_SKIP() << "runs as a child in its own session";
        ScriptTest::SetUp();
    }
    std::unique_ptr<TtwAccounts> Load() const
    {
        auto accounts = std::make_unique<TtwAccounts>(Dir.path() + QStringLiteral("/accounts.ini"));
        EXPECT_TRUE(accounts->LoadAccounts());
        return accounts;
    }
};

} // namespace

TEST(ScriptPasswordStore, CopiedWithAKeyringAndWithTheFileFallback)
{
    for (const char* mode : {"keyring", "nobus"}) {
        int code = -1;
        const QString out = RunChild(QString::fromLatin1(mode), &code);
        EXPECT_EQ(code, 0) << mode << qPrintable(out);
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << mode << qPrintable(out);
    }
}

TEST_F(ScriptPasswordChild, ReadPasswordThenSetPasswordCopiesIt)
{
    const QString secret = QStringLiteral("s3cret pass");
    {
        TtwAccounts accounts(Dir.path() + QStringLiteral("/accounts.ini"));
        for (const char* name : {"Home", "Work"}) {
            auto account = std::make_unique<TtwAccount>();
            account->Name = QString::fromLatin1(name);
            account->POPPass = account->Name == QLatin1String("Home") ? secret : QString();
            account->Modified = true;
            ASSERT_TRUE(accounts.Add(std::move(account)));
        }
        ASSERT_TRUE(accounts.SaveAccounts());
    }
    std::unique_ptr<TtwAccounts> accounts = Load();
    Host.AccountList = accounts.get();
    Host.Default = accounts->FindAccount(QStringLiteral("Home"));
    ASSERT_EQ(Run("ReadPassword $p\nSetAccount Work\nSetPassword $p"), QString());
    ASSERT_TRUE(accounts->SaveAccounts());

    const std::unique_ptr<TtwAccounts> reloaded = Load();
    ASSERT_NE(reloaded->FindAccount(QStringLiteral("Work")), nullptr);
    reloaded->FindAccount(QStringLiteral("Work"))->ReadSecrets();
    EXPECT_EQ(reloaded->FindAccount(QStringLiteral("Work"))->POPPass, secret);
    const QByteArray file = ReadFile(Dir.path() + QStringLiteral("/accounts.ini"));
    const QByteArray scrambled = ScramblePassword(secret, AccountPasswordKeys::kServer).toUtf8();
    if (qEnvironmentVariable(kChildMode) == QLatin1String("keyring"))
        EXPECT_FALSE(file.contains(scrambled)) << "the keyring holds it";
    else
        EXPECT_EQ(file.count(scrambled), 2) << "both accounts keep it scrambled in the file";
}
