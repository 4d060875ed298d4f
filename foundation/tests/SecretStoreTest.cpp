#include "foundation/CSecretStore.h"
#include "foundation/CDataPaths.h"
#include "foundation/CIniFile32.h"
#include "foundation/CScramble.h"
#include "SorlaTestPaths.h"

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

// mode: "keyring" (unlocked), "locked" or "nobus".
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
    const QStringList command{self, "--gtest_filter=SecretStoreChild.*"};
    if (mode != "nobus") {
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

TEST(SecretStore, WithALockedStoreWhoseUnlockIsRefused)
{
    const ChildRun run = RunChild("locked");
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.output);
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << qPrintable(run.output);
}

TEST(SecretStoreChild, Run)
{
    if (ChildMode().isEmpty())
        GTEST_SKIP() << "runs as a child of the SecretStore tests";
    QTemporaryDir data;
    DataPaths::SetDataRoot(data.path());
    TIniFile32 ini(data.filePath("sorla.ini"));
    const QString key = StoredPasswordKey(ini, "Mail", "Password", "folder-id");
    EXPECT_EQ(key, "folder-id/sorla.ini/Mail/Password");

    WriteStoredPassword(ini, "Mail", "Password", "pa ss;word", 0x1234, "folder-id");
    if (ChildMode() == "keyring") {
        EXPECT_EQ(ini.ReadString("Mail", "Password", "<none>"), "") << "the file keeps no trace of the secret";
        EXPECT_EQ(Lookup(key), "pa ss;word");
    } else {
        EXPECT_EQ(ini.ReadString("Mail", "Password", ""), ScrambleText("pa ss;word", 0x1234));
    }
    EXPECT_EQ(ReadStoredPassword(ini, "Mail", "Password", 0x1234, "folder-id"), "pa ss;word");

    // A scrambled value from an older file moves into the secret store.
    const QString longPassword(300, u'p');
    ini.WriteString("Mail", "Old", ScrambleText(longPassword, 7));
    EXPECT_EQ(ReadStoredPassword(ini, "Mail", "Old", 7, "folder-id"), longPassword);
    if (ChildMode() == "keyring") {
        EXPECT_EQ(ini.ReadString("Mail", "Old", "<none>"), "");
        EXPECT_EQ(Lookup(StoredPasswordKey(ini, "Mail", "Old", "folder-id")), longPassword);
    } else {
        EXPECT_EQ(ini.ReadString("Mail", "Old", ""), ScrambleText(longPassword, 7));
    }

    if (ChildMode() == "locked") {
        // A secret kept in the store earlier leaves an empty key: it counts as missing.
        ini.WriteString("Mail", "InStore", "");
        EXPECT_EQ(ReadStoredPassword(ini, "Mail", "InStore", 1, "folder-id"), "");
    }

    WriteStoredPassword(ini, "Mail", "Password", "", 0x1234, "folder-id");
    EXPECT_EQ(ReadStoredPassword(ini, "Mail", "Password", 0x1234, "folder-id"), "");
}
