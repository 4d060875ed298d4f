// A folder's passwords under a secret store whose prompts answer late: the
// store is asked when a password is first needed, never while the settings
// load, and a late answer is asked for again at the next need. Passwords kept
// while the data folder had no id in the store are still found once it has
// one.
#include "MailboxFixture.h"
#include "foundation/CDataPaths.h"
#include "foundation/CIniFile32.h"
#include "foundation/CSecretStore.h"
#include "mail/model/CMailbox.h"
#include "platform/CKeyring.h"
#include "SorlaTestPaths.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QByteArray PromptLog()
{
    QFile log(qEnvironmentVariable("SORLA_PROMPT_LOG"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

bool AllAnswered()
{
    return TestWait::WaitFor([] { return Keyring::PendingJobs() == 0; }, 60000);
}

using MailboxSecretsChild = TMailboxFixture;

namespace {

// A protected server folder "Box" saved with its folder and server passwords.
void SaveBoxWithBothPasswords(auto* level)
{
    TtwMailbox box(level, stIMAP, mtUser, "Box");
    box.Protected = true;
    box.Server = "imap.example.org";
    box.SetProtectionPassword("folder secret");
    box.SetServerPassword("server secret");
    ASSERT_TRUE(box.SaveSettings()) << qPrintable(box.LastError);
}

} // namespace

// Runs this binary's child test of that name in a session whose store
// answers its prompts as told.
void RunChild(const QStringList& answers, const char* test)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("SORLA_PROMPT_LOG", home.filePath("prompts.log"));
    env.remove("XDG_CURRENT_DESKTOP");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("sh", QStringList{SORLA_SOURCE_DIR + QStringLiteral("/foundation/tests/data/slow_secret_session.sh"),
                                  home.filePath("prompts.log")}
                          + answers
                          + QStringList{"--", QCoreApplication::applicationFilePath(),
                                        QStringLiteral("--gtest_filter=MailboxSecretsChild.") + QString::fromLatin1(test)});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(out);
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << qPrintable(out);
}

} // namespace

TEST(MailboxSecrets, AskedWhenFirstNeededNeverAtLoad)
{
    // The new keyring is accepted at once; the unlock after the load late.
    RunChild({"accept@0", "accept@2"}, "Run");
}

TEST(MailboxSecrets, KeptBeforeTheDataFolderHadItsIdAndFoundUnderIt)
{
    RunChild({"accept@0"}, "KeptWithoutAnId");
}

TEST_F(MailboxSecretsChild, Run)
{
    if (qEnvironmentVariable("SORLA_PROMPT_LOG").isEmpty())
        GTEST_SKIP() << "runs as a child of MailboxSecrets";
    DataPaths::SetDataRoot(Dir.path());
    ASSERT_NO_FATAL_FAILURE(SaveBoxWithBothPasswords(Level.get()));
    ASSERT_TRUE(AllAnswered());
    const TIniFile32 dat(File("Box.dat"));
    EXPECT_EQ(dat.ReadString("State", "Pass", "-") + dat.ReadString("Store", "Password", "-"), "")
        << "both went into the store";
    QProcess::execute("gdbus", {"call", "--session", "--dest", "org.freedesktop.secrets", "--object-path",
                                "/org/freedesktop/secrets", "--method", "org.freedesktop.Secret.Service.Lock", "[]"});
    const QByteArray stored = PromptLog();
    ASSERT_EQ(stored, "ready\nshown\nanswered\n");

    Keyring::SetWait(300);
    TtwMailbox back(Level.get(), stLocal, mtUser, "Box");
    back.SettingsChanged = true;
    ASSERT_TRUE(back.SaveSettings());
    EXPECT_EQ(Keyring::PendingJobs(), 0) << "neither the load nor an unchanged save asks the store";
    EXPECT_EQ(PromptLog(), stored);
    ASSERT_TRUE(TtwMailbox::AddServerFolder(&back, &back, QStringLiteral("INBOX.Sub"), QStringLiteral("Sub")));
    EXPECT_EQ(PromptLog(), stored) << "a listed server folder read its root's password from the store";

    EXPECT_EQ(back.GetProtectionPassword(), "") << "the unlock is answered after the wait";
    ASSERT_TRUE(AllAnswered());
    EXPECT_EQ(back.GetProtectionPassword(), "folder secret") << "asked again at the next need";
    EXPECT_EQ(back.GetServerPassword(), "server secret");
    EXPECT_EQ(PromptLog(), stored + "shown\nanswered\n");
}

TEST_F(MailboxSecretsChild, KeptWithoutAnId)
{
    if (qEnvironmentVariable("SORLA_PROMPT_LOG").isEmpty())
        GTEST_SKIP() << "runs as a child of MailboxSecrets";
    DataPaths::SetDataRoot(Dir.path());
    // Kept while the data folder had no id in the store.
    StoreHost.StoreId.clear();
    ASSERT_NO_FATAL_FAILURE(SaveBoxWithBothPasswords(Level.get()));
    ASSERT_TRUE(AllAnswered());
    StoreHost.StoreId = QStringLiteral("data-folder-id");

    // The question without a wait, as a window asks it, and the read.
    using enum TtwMailbox::TFolderSecret;
    const TtwMailbox asked(Level.get(), stLocal, mtUser, "Box");
    ASSERT_FALSE(asked.PasswordKnown(Protection));
    bool answered = false;
    const auto answer = asked.AskPassword(Protection, [&answered](const TSecretAnswer&) { answered = true; });
    ASSERT_NE(answer, nullptr);
    ASSERT_TRUE(TestWait::WaitFor([&answered] { return answered; }, 60000));
    asked.TakePassword(Protection, *answer);
    EXPECT_EQ(asked.KnownPassword(Protection), "folder secret");
    const TtwMailbox read(Level.get(), stLocal, mtUser, "Box");
    EXPECT_EQ(read.GetServerPassword(), "server secret");
    ASSERT_TRUE(AllAnswered());

    // Both were copied under the id.
    const struct {
        const char* Key;
        const char* Secret;
    } copies[] = {{"State/Pass", "folder secret"}, {"Store/Password", "server secret"}};
    for (const auto& copy : copies) {
        QString secret;
        EXPECT_EQ(Keyring::ReadSecret(QString::fromLatin1(kSecretService),
                                      QStringLiteral("data-folder-id/Box.dat/") + QLatin1String(copy.Key), secret),
                  TKeyringResult::Ok)
            << copy.Key;
        EXPECT_EQ(secret, QLatin1String(copy.Secret)) << copy.Key;
    }
}
