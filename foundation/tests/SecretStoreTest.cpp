#include "foundation/CSecretStore.h"
#include "foundation/CDataPaths.h"
#include "foundation/CIniFile32.h"
#include "foundation/CScramble.h"
#include "platform/CKeyring.h"
#include "SorlaTestPaths.h"
#include "tests/support/TestWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

// The secret store is a per-session service: each case runs this binary again
// as a child inside its own session bus, selected by SORLA_KEYRING_CHILD.
namespace {

QString ChildMode()
{
    return qEnvironmentVariable("SORLA_KEYRING_CHILD");
}

QString Lookup(const QString& key)
{
    QProcess tool;
    tool.start("secret-tool", {"lookup", "user", key, "server", kSecretService});
    tool.waitForFinished(20000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

struct ChildRun {
    int exitCode;
    QString output;
};

// mode: "keyring" (unlocked), "locked", "nobus" or "slow" (a store whose
// prompts answer late or are cancelled).
ChildRun RunChild(const QString& mode)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SORLA_KEYRING_CHILD", mode);
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.remove("XDG_CURRENT_DESKTOP");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList command{self, mode == "slow" ? "--gtest_filter=SecretStoreSlowChild.*"
                                                   : "--gtest_filter=SecretStoreChild.*"};
    if (mode == "slow") {
        // The store answers: the new keyring late, an unlock cancelled late,
        // one cancelled at once, and one accepted at once.
        const QString log = home.filePath("prompts.log");
        env.insert("SORLA_PROMPT_LOG", log);
        child.setProcessEnvironment(env);
        child.start("sh", QStringList{SORLA_TEST_DATA + QStringLiteral("/slow_secret_session.sh"), log, "accept@2",
                                      "dismiss@2", "dismiss@0", "accept@0", "--"}
                              + command);
    } else if (mode != "nobus") {
        const QString state = mode == "keyring" ? "unlocked" : "locked";
        child.start("sh", QStringList{SORLA_TEST_DATA + QStringLiteral("/keyring_session.sh"), state} + command);
    } else {
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        child.setProcessEnvironment(env);
        child.start(self, command.mid(1));
    }
    child.waitForFinished(120000);
    return {child.exitCode(), QString::fromUtf8(child.readAll())};
}

} // namespace

TEST(SecretStore, WithASecretService)
{
    const ChildRun run = RunChild("keyring");
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.output);
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << qPrintable(run.output);
}

TEST(SecretStore, WithoutASessionBus)
{
    const ChildRun run = RunChild("nobus");
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.output);
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << qPrintable(run.output);
}

TEST(SecretStore, PromptsAnsweredLateOrCancelled)
{
    const ChildRun run = RunChild("slow");
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.output);
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << qPrintable(run.output);
}

TEST(SecretStore, WithALockedStoreWhoseUnlockIsRefused)
{
    const ChildRun run = RunChild("locked");
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.output);
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << qPrintable(run.output);
}

namespace {

// Serves events until every keyring job had its answer, those given up on too.
bool AllAnswered()
{
    return TestWait::WaitFor([] { return Keyring::PendingJobs() == 0; }, 60000);
}

// The file as it is once the store answered every write: a refused write is
// kept in it by name, behind the object that asked.
std::unique_ptr<TIniFile32> Settled(std::unique_ptr<TIniFile32> ini)
{
    const QString path = ini->FileName();
    EXPECT_TRUE(ini->UpdateFile());
    ini.reset();
    EXPECT_TRUE(AllAnswered());
    return std::make_unique<TIniFile32>(path);
}

} // namespace

TEST(SecretStoreChild, Run)
{
    if (ChildMode().isEmpty())
        GTEST_SKIP() << "runs as a child of the SecretStore tests";
    QTemporaryDir data;
    DataPaths::SetDataRoot(data.path());
    auto ini = std::make_unique<TIniFile32>(data.filePath("sorla.ini"));
    const QString key = StoredPasswordKey(*ini, "Mail", "Password", "folder-id");
    EXPECT_EQ(key, "folder-id/sorla.ini/Mail/Password");
    EXPECT_EQ(Keyring::Available(), ChildMode() != "nobus");

    WriteStoredPassword(*ini, "Mail", "Password", "pa ss;word", 0x1234, "folder-id");
    if (ChildMode() != "nobus") {
        EXPECT_EQ(ini->ReadString("Mail", "Password", "<none>"), "") << "no form of it while the store answers";
    }
    ini = Settled(std::move(ini));
    if (ChildMode() == "keyring") {
        EXPECT_EQ(ini->ReadString("Mail", "Password", "<none>"), "") << "the file keeps no trace of the secret";
        EXPECT_EQ(Lookup(key), "pa ss;word");
    } else {
        EXPECT_EQ(ini->ReadString("Mail", "Password", ""), ScrambleText("pa ss;word", 0x1234))
            << "no store, or one that refused: the scrambled form";
    }
    EXPECT_EQ(ReadStoredPassword(*ini, "Mail", "Password", 0x1234, "folder-id"), "pa ss;word");

    // A scrambled value from an older file is read, and stays until it is written.
    const QString longPassword(300, u'p');
    ini->WriteString("Mail", "Old", ScrambleText(longPassword, 7));
    EXPECT_EQ(ReadStoredPassword(*ini, "Mail", "Old", 7, "folder-id"), longPassword);
    EXPECT_EQ(ini->ReadString("Mail", "Old", ""), ScrambleText(longPassword, 7)) << "a read writes nothing";
    TStoredPassword old;
    EXPECT_EQ(old.Load(*ini, "Mail", "Old", 7, "folder-id"), longPassword);
    QString newer = longPassword + "2";
    old.Save(*ini, "Mail", "Old", newer, 7, "folder-id");
    ini = Settled(std::move(ini));
    if (ChildMode() == "keyring") {
        EXPECT_EQ(ini->ReadString("Mail", "Old", "<none>"), "");
        EXPECT_EQ(Lookup(StoredPasswordKey(*ini, "Mail", "Old", "folder-id")), longPassword + "2");
    } else {
        EXPECT_EQ(ini->ReadString("Mail", "Old", ""), ScrambleText(longPassword + "2", 7));
    }
    // An unchanged save keeps what the file holds, a refused store's fallback too.
    old.Save(*ini, "Mail", "Old", newer, 7, "folder-id");
    EXPECT_EQ(ini->ReadString("Mail", "Old", "<none>"),
              ChildMode() == "keyring" ? QString() : ScrambleText(longPassword + "2", 7));

    if (ChildMode() == "locked") {
        // A secret kept in the store earlier leaves an empty key: it counts as missing.
        ini->WriteString("Mail", "InStore", "");
        EXPECT_EQ(ReadStoredPassword(*ini, "Mail", "InStore", 1, "folder-id"), "");
    }

    if (ChildMode() == "locked") {
        // Passwords loaded before the store refused a write of theirs (the
        // setup wizard's account, loaded at start while its write waited) take
        // what the file kept: a read asks neither the store nor the user, and
        // a save with nothing typed leaves the kept form in the file.
        ini->WriteString("Acc", "POPPass", "");
        TStoredPassword read, asked, saved;
        for (TStoredPassword* password : {&read, &asked, &saved})
            EXPECT_EQ(password->Load(*ini, "Acc", "POPPass", 9, "folder-id"), "");
        WriteStoredPassword(*ini, "Acc", "POPPass", "typed", 9, "folder-id");
        ini = Settled(std::move(ini));
        ASSERT_EQ(ini->ReadString("Acc", "POPPass", ""), ScrambleText("typed", 9));

        QString value;
        read.Read(value);
        EXPECT_EQ(value, "typed");
        EXPECT_FALSE(read.Unread());

        QString askedValue;
        bool heard = false;
        const auto answer = asked.Ask(askedValue, [&heard](const TSecretAnswer&) { heard = true; });
        ASSERT_TRUE(answer);
        EXPECT_EQ(Keyring::PendingJobs(), 0) << "the store is not asked again";
        EXPECT_TRUE(TestWait::WaitFor([&heard] { return heard; }, 30000));
        asked.Take(*answer, askedValue);
        EXPECT_EQ(askedValue, "typed");

        QString nothingTyped;
        saved.Save(*ini, "Acc", "POPPass", nothingTyped, 9, "folder-id");
        EXPECT_EQ(ini->ReadString("Acc", "POPPass", "<none>"), ScrambleText("typed", 9))
            << "an unchanged save keeps the refused write's fallback";
        EXPECT_EQ(nothingTyped, "typed");
        EXPECT_TRUE(AllAnswered());
    }

    WriteStoredPassword(*ini, "Mail", "Password", "", 0x1234, "folder-id");
    ini = Settled(std::move(ini));
    EXPECT_EQ(ReadStoredPassword(*ini, "Mail", "Password", 0x1234, "folder-id"), "");
}

// A store's prompt answered after the program stopped waiting, or cancelled:
// nothing breaks, nothing stored is lost, and the password is asked for again.
TEST(SecretStoreSlowChild, Run)
{
    if (ChildMode() != "slow")
        GTEST_SKIP() << "runs as a child of the SecretStore tests";
    Keyring::SetWait(300);
    QTemporaryDir data;
    DataPaths::SetDataRoot(data.path());
    TIniFile32 ini(data.filePath("accounts.ini"));
    const QString key = StoredPasswordKey(ini, "Acc", "POPPass", "folder-id");

    // No keyring yet: the store asks for a new one, and the answer comes late.
    TStoredPassword first;
    EXPECT_EQ(first.Load(ini, "Acc", "POPPass", 7, "folder-id"), "");
    QString typed = "pw";
    first.Save(ini, "Acc", "POPPass", typed, 7, "folder-id");
    EXPECT_EQ(ini.ReadString("Acc", "POPPass", "<none>"), "") << "no form of it in the file meanwhile";
    EXPECT_EQ(Keyring::PendingJobs(), 1) << "the save returned before the store answered";
    ASSERT_TRUE(AllAnswered());
    EXPECT_EQ(Lookup(key), "pw") << "the late answer still stored it";

    // The store locked; the unlock prompt is cancelled after the wait, then at once.
    QProcess::execute("gdbus", {"call", "--session", "--dest", "org.freedesktop.secrets", "--object-path",
                                "/org/freedesktop/secrets", "--method", "org.freedesktop.Secret.Service.Lock", "[]"});
    ini.WriteString("Acc", "POPPass", "");
    TStoredPassword later;
    QString value = later.Load(ini, "Acc", "POPPass", 7, "folder-id");
    EXPECT_TRUE(later.Unread());
    later.Read(value);
    EXPECT_EQ(value, "");
    EXPECT_TRUE(later.Unread()) << "the store is asked again at the next need";
    ASSERT_TRUE(AllAnswered());
    later.Read(value);
    EXPECT_EQ(value, "") << "a cancelled unlock gives no password: the program asks the user";
    later.Save(ini, "Acc", "POPPass", value, 7, "folder-id");
    EXPECT_EQ(ini.ReadString("Acc", "POPPass", "<none>"), "");
    ASSERT_TRUE(AllAnswered());

    // The secret outlived the cancels and the save; an accepted unlock gives it.
    EXPECT_EQ(Lookup(key), "pw");
    TStoredPassword last;
    value = last.Load(ini, "Acc", "POPPass", 7, "folder-id");
    last.Read(value);
    EXPECT_EQ(value, "pw");
    QFile log(qEnvironmentVariable("SORLA_PROMPT_LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "ready\nshown\nanswered\nshown\nanswered\nshown\nanswered\nshown\nanswered\n");
}
