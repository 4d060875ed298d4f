// A password copied by ReadPassword and SetPassword from one account to
// another reaches the other account's stored secret: in the keyring when a
// secret service runs, else in the accounts file's scrambled form. With a
// locked store whose unlock is held, ReadPassword waits with events served,
// Escape ends that wait, and the password comes once the store answers. Each
// road runs this binary again in its own session ("keyring", "held") or
// without a bus.
#include "ScriptTestSupport.h"
#include "SorlaTestPaths.h"
#include "foundation/CScramble.h"
#include "mail/model/CAccountPasswordKeys.h"
#include "mail/model/CAccounts.h"
#include "platform/CKeyring.h"
#include "tests/support/TestWait.h"

#include <QProcess>

namespace {

const char* const kChildMode = "SORLA_SCRIPT_PASSWORD_CHILD";
const char* const kPromptLog = "SORLA_SCRIPT_PASSWORD_PROMPTS";

// Runs the child test of that name: "keyring" in a session whose store is
// open, "held" in one whose unlock prompt waits for the log's ".release"
// file, "nobus" without a session bus.
QString RunChild(const QString& mode, const char* test, int* exitCode)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildMode, mode);
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.remove("XDG_CURRENT_DESKTOP");
    const QStringList args{QStringLiteral("--gtest_filter=ScriptPasswordChild.") + QString::fromLatin1(test)};
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (mode == QLatin1String("keyring")) {
        child.setProcessEnvironment(env);
        child.start("sh", QStringList{SORLA_SOURCE_DIR + QStringLiteral("/foundation/tests/data/keyring_session.sh"),
                                      "unlocked", QCoreApplication::applicationFilePath()} + args);
    } else if (mode == QLatin1String("held")) {
        const QString log = home.filePath("prompts.log");
        env.insert(kPromptLog, log);
        child.setProcessEnvironment(env);
        // The new keyring at once, its unlock when released; a later prompt at once.
        child.start("sh", QStringList{SORLA_SOURCE_DIR + QStringLiteral("/foundation/tests/data/slow_secret_session.sh"),
                                      log, "accept@0", "accept@release", "accept@0", "--",
                                      QCoreApplication::applicationFilePath()} + args);
    } else {
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), args);
    }
    child.waitForFinished(TestGuard(300000));
    *exitCode = child.exitCode();
    return QString::fromUtf8(child.readAll());
}

QByteArray PromptLog()
{
    QFile log(qEnvironmentVariable(kPromptLog));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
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
        const QString out = RunChild(QString::fromLatin1(mode), "ReadPasswordThenSetPasswordCopiesIt", &code);
        EXPECT_EQ(code, 0) << mode << qPrintable(out);
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << mode << qPrintable(out);
    }
}

TEST(ScriptPasswordStore, ReadPasswordWaitsForAHeldUnlockWithEventsServed)
{
    int code = -1;
    const QString out = RunChild(QStringLiteral("held"), "ReadPasswordWaitsForTheUnlockWithEventsServed", &code);
    EXPECT_EQ(code, 0) << qPrintable(out);
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << qPrintable(out);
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
    reloaded->FindAccount(QStringLiteral("Work"))->ReadSecret(TtwAccount::TSecret::Incoming);
    EXPECT_EQ(reloaded->FindAccount(QStringLiteral("Work"))->POPPass, secret);
    const QByteArray file = ReadFile(Dir.path() + QStringLiteral("/accounts.ini"));
    const QByteArray scrambled = ScramblePassword(secret, AccountPasswordKeys::kServer).toUtf8();
    if (qEnvironmentVariable(kChildMode) == QLatin1String("keyring"))
        EXPECT_FALSE(file.contains(scrambled)) << "the keyring holds it";
    else
        EXPECT_EQ(file.count(scrambled), 2) << "both accounts keep it scrambled in the file";
}

TEST_F(ScriptPasswordChild, ReadPasswordWaitsForTheUnlockWithEventsServed)
{
    if (qEnvironmentVariable(kChildMode) != QLatin1String("held"))
        GTEST_SKIP() << "runs in a session whose store holds its unlock";
    // A read that waited on the store itself would hold the run, Escape
    // unheard, until the store gave up, and then give no password.
    Keyring::SetWait(30000);
    const QString secret = QStringLiteral("held secret");
    {
        TtwAccounts accounts(Dir.path() + QStringLiteral("/accounts.ini"));
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Home");
        account->POPPass = secret;
        account->Modified = true;
        ASSERT_TRUE(accounts.Add(std::move(account)));
        ASSERT_TRUE(accounts.SaveAccounts());
        ASSERT_TRUE(TestWait::WaitFor([] { return Keyring::PendingJobs() == 0; }, 60000));
    }
    ASSERT_EQ(PromptLog(), "ready\nshown\nanswered\n");
    QProcess::execute("gdbus", {"call", "--session", "--dest", "org.freedesktop.secrets", "--object-path",
                                "/org/freedesktop/secrets", "--method", "org.freedesktop.Secret.Service.Lock", "[]"});
    std::unique_ptr<TtwAccounts> accounts = Load();
    Host.AccountList = accounts.get();
    Host.Default = accounts->FindAccount(QStringLiteral("Home"));
    ASSERT_NE(Host.Default, nullptr);
    bool waitedInRead = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] { waitedInRead = waitedInRead || Keyring::WaitingReads() > 0; });
    watch.start();

    // Escape while the unlock prompt is up ends the run at once.
    QTimer escape;
    escape.setInterval(10);
    QObject::connect(&escape, &QTimer::timeout, [&] {
        if (PromptLog().endsWith("answered\nshown\n")) {
            escape.stop();
            Parser.RequestEscape();
        }
    });
    escape.start();
    ASSERT_EQ(Run("Set $p \"before\"\nReadPassword $p\nSet $after \"ran on\""), QString());
    EXPECT_EQ(Value("$p"), "before");
    EXPECT_NE(Value("$after"), "ran on");
    EXPECT_TRUE(PromptLog().endsWith("answered\nshown\n")) << "the store still holds its prompt";

    // The next run waits with events served, and reads the password once
    // the store answers.
    int served = 0;
    QTimer release;
    release.setInterval(10);
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (++served == 3)
            QFile(qEnvironmentVariable(kPromptLog) + QStringLiteral(".release")).open(QIODevice::WriteOnly);
    });
    release.start();
    ASSERT_EQ(Run("ReadPassword $p"), QString());
    EXPECT_GE(served, 3);
    EXPECT_EQ(Value("$p"), ScramblePassword(secret, AccountPasswordKeys::kServer).toUtf8());
    EXPECT_TRUE(PromptLog().startsWith("ready\nshown\nanswered\nshown\nanswered\n")) << PromptLog().toStdString();
    EXPECT_FALSE(waitedInRead) << "a read waited on the store inside the run";
}
