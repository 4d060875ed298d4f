// The accounts file: keys, defaults, save order, secrets, scheduling and lookups.
#include "foundation/CDataPaths.h"
#include "foundation/CIniFile32.h"
#include "foundation/CSecretStore.h"
#include "mail/model/CAccounts.h"
#include "platform/CKeyring.h"
#include "SorlaTestPaths.h"
#include "tests/support/TestWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Times count in days, with the time of day as the fraction: 46000.5 is noon, 5 minutes are 5 /
// 1440.0 and 2 hours are 2 / 24.0.
constexpr double kSecond = 1.0 / 86400.0;

// A file that cannot be opened gives empty bytes, so comparing it with a stored file that has
// content fails the test there.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // ASSERT_TRUE leaves by a plain return, which is why the helper is void. A failed open ends
    // the helper, not the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QString Golden(const char* name)
{
    return SORLA_TEST_DATA + QStringLiteral("/") + QLatin1String(name);
}

// A copy of a stored file in a fresh data folder, private to its owner.
QString CopyIntoDataFolder(const QTemporaryDir& dir, const char* golden)
{
    // The folder is deleted together with dir, so the caller must keep dir alive for as long as it
    // uses the returned path.
    DataPaths::SetDataRoot(dir.path());
    const QString path = dir.filePath("accounts.ini");
    QFile::copy(Golden(golden), path);
    // QFile::copy takes the permissions of the stored file along. Setting them here lets a test
    // save over the copy even when the stored file is read-only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Saves every account of a loaded list into a fresh file and returns its bytes.
QByteArray SavedFresh(TtwAccounts& loaded, const QString& path)
{
    // This list is never loaded, so what it writes comes from the copied accounts and not from
    // text already in a file.
    TtwAccounts fresh(path);
    fresh.SecretStoreId = loaded.SecretStoreId;
    for (int i = 0; i < loaded.Count(); ++i) {
        auto copy = std::make_unique<TtwAccount>();
        // Add takes ownership through the unique_ptr, while the loaded list keeps its own
        // accounts; hence a new object for each one.
        copy->Assign(*loaded.Items(i));
        EXPECT_TRUE(fresh.Add(std::move(copy)));
    }
    QString error;
    EXPECT_TRUE(fresh.SaveAccounts(&error)) << qPrintable(error);
    return FileBytes(path);
}

// Asks the store through the secret-tool program and not through the code under test, so the tests
// see what was really stored. An entry that does not exist prints nothing, and the tests read the
// empty string as "no such secret".
QString Lookup(const QString& key)
{
    QProcess tool;
    tool.start("secret-tool", {"lookup", "user", key, "server", kSecretService});
    tool.waitForFinished(20000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Serves events until the store answered every job asked of it.
bool AllAnswered()
{
    // A save hands its jobs to the store without waiting, so this has to come before a Lookup that
    // checks the save. False means that jobs were still pending when the wait ended.
    return TestWait::WaitFor([] { return Keyring::PendingJobs() == 0; }, 60000);
}

// Unset in an ordinary run, where the AccountsChild tests therefore skip themselves. RunChild sets
// it, and those tests compare it with the mode they need.
QString ChildMode()
{
    return qEnvironmentVariable("SORLA_ACCOUNTS_CHILD");
}

// The secret store belongs to a session: each road runs this binary again
// inside its own bus ("keyring") or with none reachable ("nobus").
QString RunChild(const QString& mode, int* exitCode)
{
    // Gives the child a home, data and runtime folder of its own, away from the user's. It must
    // live until the child has finished, as it is deleted when this function returns.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SORLA_ACCOUNTS_CHILD", mode);
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.remove("XDG_CURRENT_DESKTOP");
    const QString self = QCoreApplication::applicationFilePath();
    // Without the filter the child would also run the two tests that call RunChild, and those
    // would start children in turn without end.
    const QStringList args{"--gtest_filter=AccountsChild.*"};
    QProcess child;
    // Errors and normal output come back as one text, so the parent test can show all of it when
    // the child fails.
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (mode == "keyring") {
        child.setProcessEnvironment(env);
        child.start("sh", QStringList{SORLA_TEST_DATA + QStringLiteral("/../../../../foundation/tests/data/keyring_session.sh"),
                                      "unlocked", self} + args);
    } else {
        // The variable is set to a socket that does not exist and not just removed, because a
        // D-Bus client without an address may look for a session bus by other means.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        child.setProcessEnvironment(env);
        child.start(self, args);
    }
    child.waitForFinished(120000);
    *exitCode = child.exitCode();
    return QString::fromUtf8(child.readAll());
}

} // namespace

TEST(Accounts, WithoutASecretStore)
{
    int code = -1;
    const QString out = RunChild("nobus", &code);
    EXPECT_EQ(code, 0) << qPrintable(out);
    // The PASSED line shows that the child got as far as its summary. Tests meant for the other
    // mode are skipped there, which does not count as a failure.
    EXPECT_TRUE(out.contains("[  PASSED  ]")) << qPrintable(out);
    EXPECT_FALSE(out.contains("FAILED")) << qPrintable(out);
}

TEST(Accounts, WithASecretStore)
{
    int code = -1;
    const QString out = RunChild("keyring", &code);
    EXPECT_EQ(code, 0) << qPrintable(out);
    EXPECT_TRUE(out.contains("[  PASSED  ]")) << qPrintable(out);
    EXPECT_FALSE(out.contains("FAILED")) << qPrintable(out);
}

TEST(AccountsChild, GoldenFileRoundTrip)
{
    if (ChildMode() != "nobus")
        GTEST_SKIP() << "runs as a child without a secret store";
    QTemporaryDir dir;
    const QString path = CopyIntoDataFolder(dir, "accounts_golden.ini");
    TtwAccounts list(path);
    QString error;
    ASSERT_TRUE(list.LoadAccounts(&error)) << qPrintable(error);
    ASSERT_EQ(list.Count(), 3);

    // The section is called "Home POP"; the lookup ignores case.
    const TtwAccount* home = list.FindAccount("home pop");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->Protocol, apAPOP);
    EXPECT_EQ(home->POPPass, "pop pass;1");
    EXPECT_EQ(home->SMTPPass, "smtp pass");
    EXPECT_EQ(home->EncryptPass, "store secret");
    EXPECT_TRUE(home->EncryptIn);
    EXPECT_EQ(home->SMTPAuthType, 3);
    EXPECT_TRUE(home->SSLOut && !home->TLSOut);
    EXPECT_DOUBLE_EQ(home->CheckMailLast, 46000.5);
    const TtwAccount* work = list.Items(1);
    EXPECT_EQ(work->Name, "Work IMAP");
    EXPECT_EQ(work->Protocol, apIMAP4);
    EXPECT_EQ(work->SSLIn, 2);
    EXPECT_TRUE(work->SSLOut && work->TLSOut);
    EXPECT_EQ(work->IMAPSeparator, u'/');
    EXPECT_EQ(work->GetRelativeFolder("Mail/Lists/a"), "Lists/a");
    EXPECT_TRUE(work->TrustedCertSHA256.startsWith("3F:A2"));
    EXPECT_EQ(list.Items(2)->Protocol, apRSS);

    // Equal bytes cover key order, defaults and line ends, and also show that without a store the
    // passwords go back into the file in the form they had.
    EXPECT_EQ(SavedFresh(list, dir.filePath("saved.ini")), FileBytes(Golden("accounts_golden.ini")));
    // 0x0077 holds Qt's read, write and execute bits for group and others. The owner's bits lie
    // above it and do not affect the result.
    EXPECT_EQ(QFile::permissions(dir.filePath("saved.ini")) & 0x0077, 0) << "accounts file is private";

    // A section without keys saves as the all-defaults section.
    const QString bare = dir.filePath("bare.ini");
    WriteBytes(bare, "[Bare]\r\n");
    TtwAccounts bareList(bare);
    ASSERT_TRUE(bareList.LoadAccounts());
    EXPECT_EQ(SavedFresh(bareList, dir.filePath("bare-saved.ini")), FileBytes(Golden("accounts_defaults.ini")));
}

// A file with values the reader corrects, keys out of order and a key the
// program does not know: saved fresh and saved in place, it gives the bytes
// this version of the program wrote for it.
TEST(AccountsChild, OddFileSavesAsBefore)
{
    if (ChildMode() != "nobus")
        GTEST_SKIP() << "runs as a child without a secret store";
    QTemporaryDir dir;
    const QString path = CopyIntoDataFolder(dir, "accounts_odd.ini");
    TtwAccounts list(path);
    ASSERT_TRUE(list.LoadAccounts());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(SavedFresh(list, dir.filePath("fresh.ini")), FileBytes(Golden("accounts_odd_fresh.ini")));

    // A save leaves the sections of unmodified accounts alone, so the flag is set here to have
    // both written again over the existing text.
    for (int i = 0; i < list.Count(); ++i)
        list.Items(i)->Modified = true;
    QString error;
    ASSERT_TRUE(list.SaveAccounts(&error)) << qPrintable(error);
    EXPECT_EQ(FileBytes(path), FileBytes(Golden("accounts_odd_inplace.ini")));
}

// Follows the secrets of one account through load, rename, save, reload and copy. The order
// matters: the first block must show an untouched file and an empty store before the save moves
// anything.
TEST(AccountsChild, SecretsInTheStore)
{
    if (ChildMode() != "keyring")
        GTEST_SKIP() << "runs as a child inside a session with a secret store";
    QTemporaryDir dir;
    const QString path = CopyIntoDataFolder(dir, "accounts_golden.ini");
    {
        // A load asks the store for nothing and writes nothing (the store may
        // wait on the user): the old scrambled values are used as they are.
        TtwAccounts list(path);
        list.SecretStoreId = "id";
        ASSERT_TRUE(list.LoadAccounts());
        EXPECT_EQ(list.FindAccount("Home POP")->POPPass, "pop pass;1");
    }
    EXPECT_EQ(FileBytes(path), FileBytes(Golden("accounts_golden.ini")));
    // Serves to compute store keys. A key depends on the account name, so the old and the new name
    // give different entries, and both can be looked up after the rename.
    TIniFile32 probe(path);
    EXPECT_EQ(Lookup(StoredPasswordKey(probe, "Home POP", "POPPass", "id")), "");

    // Saved, reloaded and renamed as the accounts dialog renames: the secrets follow the account.
    TtwAccounts list(path);
    list.SecretStoreId = "id";
    ASSERT_TRUE(list.LoadAccounts());
    TtwAccount* home = list.FindAccount("Home POP");
    home->Name = "Holiday";
    home->Modified = true;
    QString error;
    ASSERT_TRUE(list.SaveAccounts(&error)) << qPrintable(error);
    ASSERT_TRUE(AllAnswered()) << "the save asked the store without waiting";
    EXPECT_EQ(Lookup(StoredPasswordKey(probe, "Holiday", "POPPass", "id")), "pop pass;1");
    // The save has to remove the entry under the old name as well as write the new one, or the
    // password would stay behind in the store.
    EXPECT_EQ(Lookup(StoredPasswordKey(probe, "Home POP", "POPPass", "id")), "");
    TIniFile32 after(path);
    // The default is "x", so an empty result means that the key is still in the file but no longer
    // holds the password.
    EXPECT_EQ(after.ReadString("Holiday", "POPPass", "x"), "");
    QStringList sections;
    after.ReadSections(sections);
    EXPECT_FALSE(sections.contains("Home POP"));

    EXPECT_EQ(Lookup(StoredPasswordKey(probe, "Holiday", "EncryptPass", "id")), "store secret");

    // Loaded again: the store is read when a password is first needed.
    TtwAccounts again(path);
    again.SecretStoreId = "id";
    ASSERT_TRUE(again.LoadAccounts());
    TtwAccount* holiday = again.FindAccount("Holiday");
    EXPECT_EQ(holiday->SMTPPass, "") << "not asked for at load";
    EXPECT_TRUE(holiday->EncryptIn);
    // Saved unread: the secrets stay in the store.
    holiday->Modified = true;
    ASSERT_TRUE(again.SaveAccounts(&error)) << qPrintable(error);
    ASSERT_TRUE(AllAnswered());
    // SMTPPass was empty in memory during that save. Had the save taken this for a cleared
    // password, the lookup would now find nothing.
    EXPECT_EQ(Lookup(StoredPasswordKey(probe, "Holiday", "SMTPPass", "id")), "smtp pass");
    // A copy (a send's, a check's) reads none of them for itself; it reads
    // the one it uses, where it uses it.
    TtwAccount copy;
    copy.Assign(*holiday);
    EXPECT_EQ(Keyring::PendingJobs(), 0) << "the copy asked the store nothing";
    EXPECT_EQ(holiday->SMTPPass, "");
    EXPECT_TRUE(copy.EncryptIn) << "an unread encryption password still counts";
    copy.ReadSecret(TtwAccount::TSecret::Outgoing);
    // The value is checked right after the call with no AllAnswered between, so ReadSecret must
    // not return before the store has answered.
    EXPECT_EQ(copy.SMTPPass, "smtp pass");
    EXPECT_EQ(copy.POPPass, "") << "the others stay unread";
    EXPECT_EQ(copy.EncryptPass, "");
    holiday->ReadSecret(TtwAccount::TSecret::Incoming);
    holiday->ReadSecret(TtwAccount::TSecret::Encryption);
    EXPECT_EQ(holiday->POPPass, "pop pass;1");
    EXPECT_EQ(holiday->EncryptPass, "store secret");
    // This account was never marked modified, so its password stayed in the file and is there
    // after the load without ReadSecret.
    EXPECT_EQ(again.FindAccount("Work IMAP")->POPPass, "imap=pw");
}

TEST(Accounts, DefaultsAndDerivedFields)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("accounts.ini");
    WriteBytes(path,
               "[Plain]\r\n"
               "[Both]\r\nIMAP=1\r\nNNTP=1\r\nSMTPAuth=1\r\nSMTPAuthType=x\r\n"
               "[EncNoPass]\r\nEncryptIn=1\r\nEncryptOut=1\r\nEncryptPass=\r\nSSL_Out=1\r\nSSL_In=7\r\n"
               "[both]\r\nEmail=second@example.org\r\n");
    TtwAccounts list(path);
    ASSERT_TRUE(list.LoadAccounts());
    ASSERT_EQ(list.Count(), 3) << "a name repeated in another case is loaded once";
    const TtwAccount* plain = list.FindAccount("plain");
    EXPECT_EQ(plain->Protocol, apPOP3);
    EXPECT_EQ(plain->SMTPAuthType, 0);
    EXPECT_EQ(plain->IMAPMailbox, "Inbox");
    EXPECT_EQ(plain->URL, "");
    const TtwAccount* both = list.FindAccount("Both");
    EXPECT_EQ(both->Protocol, apIMAP4) << "IMAP wins over NNTP";
    EXPECT_EQ(both->SMTPAuthType, 2) << "a type that is no number reads as LOGIN";
    // The later [both] section has an address, but it neither replaces the first one nor fills its
    // missing keys.
    EXPECT_EQ(both->Email, "");
    // Without a password the copy a check works on does not encrypt.
    TtwAccount enc;
    enc.Assign(*list.FindAccount("EncNoPass"));
    // Both keys are 1 in the file, but EncryptPass is empty. The copy in SecretsInTheStore
    // differs: its password exists and is merely unread, so EncryptIn stays true there.
    EXPECT_FALSE(enc.EncryptIn);
    EXPECT_FALSE(enc.EncryptOut);
    // One key sets two fields: SSL_Out=1 gives SSLOut without TLSOut. SSL_In=7 is out of range and
    // reads as 1.
    EXPECT_TRUE(enc.SSLOut && !enc.TLSOut);
    EXPECT_EQ(enc.SSLIn, 1);
}

TEST(Accounts, UnreadableFileIsAnErrorAndNotOverwritten)
{
    QTemporaryDir dir;
    // A folder in the file's place cannot be read, also by root.
    const QString path = dir.filePath("accounts.ini");
    ASSERT_TRUE(QDir().mkpath(path + "/keep"));
    TtwAccounts list(path);
    QString error;
    EXPECT_FALSE(list.LoadAccounts(&error));
    EXPECT_FALSE(error.isEmpty());
    // Nothing was loaded, and saving an empty list normally writes an empty file. The save must
    // fail here, or accounts that merely could not be read would be lost.
    EXPECT_FALSE(list.SaveAccounts(&error));
    EXPECT_TRUE(QFileInfo(path + "/keep").isDir());
}

TEST(Accounts, RemovedAccountsAndEmptyList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("accounts.ini");
    WriteBytes(path, "[A]\r\nEmail=a@example.org\r\n\r\n[B]\r\nEmail=b@example.org\r\n");
    TtwAccounts list(path);
    ASSERT_TRUE(list.LoadAccounts());
    list.Remove(list.FindAccount("A"));
    ASSERT_TRUE(list.SaveAccounts());
    TIniFile32 ini(path);
    QStringList sections;
    ini.ReadSections(sections);
    // The save drops the section of an account that has left the list.
    EXPECT_EQ(sections, QStringList{"B"});
    EXPECT_EQ(ini.ReadString("B", "Email", ""), "b@example.org") << "unmodified account untouched";

    const QString empty = dir.filePath("empty.ini");
    TtwAccounts none(empty);
    // A list without accounts still creates its file, with no bytes in it.
    ASSERT_TRUE(none.SaveAccounts());
    EXPECT_TRUE(QFile::exists(empty));
    EXPECT_EQ(QFileInfo(empty).size(), 0);

    // The folder "missing" was never made, so the file cannot be created and the save has to
    // report it.
    TtwAccounts nowhere(dir.filePath("missing/accounts.ini"));
    EXPECT_FALSE(nowhere.SaveAccounts());
}

TEST(Accounts, TimedChecksAreStaggered)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("accounts.ini");
    // The sections stand in the order C, A, B, but the start times follow the names: A is due 5
    // seconds after the load, B after 7 and C after 9.
    WriteBytes(path, "[C]\r\nCheckMailTimed=1\r\n[A]\r\nCheckMailTimed=1\r\n[B]\r\nCheckMailTimed=1\r\n[D]\r\n");
    const TDateTime before = DateTimeUtil::Now();
    TtwAccounts list(path);
    ASSERT_TRUE(list.LoadAccounts());
    const TDateTime after = DateTimeUtil::Now();
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        const TDateTime next = list.FindAccount(names[i])->NextCheck;
        // The load reads the clock somewhere between before and after, so the due time is checked
        // against a window. The 1e-9 of a day, about 0.09 milliseconds, allows for rounding.
        EXPECT_GE(next, before + (5 + 2 * i) * kSecond - 1e-9) << names[i];
        EXPECT_LE(next, after + (5 + 2 * i) * kSecond + 1e-9) << names[i];
    }
    // D has no timed check and takes no place in the row, so it gets just an upper limit: no later
    // than the first slot.
    EXPECT_LE(list.FindAccount("D")->NextCheck, after + 5 * kSecond + 1e-9);
}

TEST(Accounts, ScheduleNextCheck)
{
    struct Case { int unit; int interval; double step; int intervalAfter; const char* why; };
    // The first row traced: 3 seconds is below the minimum, so the interval becomes 5 in the
    // account itself and NextCheck is now plus 5 seconds. With unit 7 nothing is added and
    // NextCheck equals now.
    const Case cases[] = {
        {0, 3, 5 * kSecond, 5, "seconds below 5 become 5"},
        {0, 30, 30 * kSecond, 30, "seconds"},
        {1, 5, 5 / 1440.0, 5, "minutes"},
        {2, 2, 2 / 24.0, 2, "hours"},
        {7, 2, 0, 2, "unknown unit: no step"},
    };
    const TDateTime now = 46000.25;
    for (const Case& c : cases) {
        TtwAccount a;
        a.CheckMailTimed = true;
        a.CheckMailTimedType = c.unit;
        a.CheckMailInterval = c.interval;
        a.ScheduleNextCheck(now);
        EXPECT_NEAR(a.NextCheck, now + c.step, 1e-9) << c.why;
        EXPECT_EQ(a.CheckMailInterval, c.intervalAfter) << c.why;
        EXPECT_EQ(a.CheckMailLast, now) << c.why;
        EXPECT_TRUE(a.Modified) << c.why;
    }
    TtwAccount untimed;
    // An account that is not timed must keep the NextCheck it had, and must not become modified,
    // which would have it written at the next save.
    const TDateTime next = untimed.NextCheck;
    untimed.ScheduleNextCheck(now);
    EXPECT_EQ(untimed.NextCheck, next);
    EXPECT_FALSE(untimed.Modified);
}

TEST(Accounts, ImapRoot)
{
    struct Case { const char* root; const char* path; const char* relative; const char* why; };
    // The first row traced: the root "~/Mail/" is reduced to "Mail", and taking that and the
    // separator off "Mail/Lists/a" leaves "Lists/a". An empty result stands for a hidden folder as
    // well as for one outside the root. The doubled backslashes are C escapes for single ones.
    const Case cases[] = {
        {"~/Mail/", "Mail/Lists/a", "Lists/a", "home prefix and trailing slash dropped"},
        {"Mail", "Mail/.hidden", "", "hidden last element"},
        {"./Mail\\", "mail\\Sub", "Sub", "case-insensitive, backslashes"},
        {"", "Lists/a", "Lists/a", "no root"},
        {"Mail", "Other/a", "", "outside the root"},
    };
    for (const Case& c : cases) {
        TtwAccount a;
        a.IMAPRoot = c.root;
        EXPECT_EQ(a.GetRelativeFolder(c.path), c.relative) << c.why;
    }
}

TEST(Accounts, BusyEventsAssignAndLookups)
{
    TtwAccounts list("unused.ini");
    auto a = std::make_unique<TtwAccount>();
    a->Name = "Main";
    a->Email = "main@example.org";
    a->ReplyTo = "reply@example.org";
    a->URL = "https://example.org/";
    QStringList fired;
    a->OnBusyChange = [&](TtwAccount&) { fired << "busy"; };
    a->OnChange = [&](TtwAccount&) { fired << "change"; };
    a->SetBusy(true);
    a->SetBusy(true);
    // The second SetBusy(true) changes nothing and so fires nothing. The first one calls
    // OnBusyChange before OnChange.
    EXPECT_EQ(fired, (QStringList{"busy", "change"}));
    TtwAccount copy;
    copy.Assign(*a);
    // Assign copies the settings but neither the busy state nor the handler, so work on a copy
    // does not report to the listeners of the original.
    EXPECT_FALSE(copy.Busy());
    EXPECT_FALSE(copy.OnBusyChange);
    EXPECT_TRUE(copy.Modified);
    EXPECT_EQ(copy.Email, "main@example.org");
    ASSERT_TRUE(list.Add(std::move(a)));

    auto feed = std::make_unique<TtwAccount>();
    feed->Name = "Feed";
    feed->Protocol = apRSS;
    ASSERT_TRUE(list.Add(std::move(feed)));
    auto off = std::make_unique<TtwAccount>();
    off->Name = "Off";
    off->Enabled = false;
    ASSERT_TRUE(list.Add(std::move(off)));
    auto dup = std::make_unique<TtwAccount>();
    dup->Name = "MAIN";
    QString error;
    // "MAIN" clashes with "Main", since names are compared without regard to case.
    EXPECT_FALSE(list.Add(std::move(dup), &error));

    EXPECT_EQ(GetAccountEmail(list, "main"), "main@example.org");
    EXPECT_EQ(GetAccountReplyTo(list, "Main"), "reply@example.org");
    EXPECT_EQ(GetAccountUrl(list, "Main"), "https://example.org/");
    EXPECT_EQ(GetAccountEmail(list, "Nobody"), "");
    QStringList names;
    FillAccountList(list, names, false);
    // "Off" is left out because it is disabled.
    EXPECT_EQ(names, (QStringList{"Main", "Feed"}));
    FillAccountList(list, names, true);
    // With true the RSS account is left out too. The list is filled anew and not appended to, or
    // "Main" would appear twice.
    EXPECT_EQ(names, QStringList{"Main"});
    EXPECT_FALSE(list.AnyViewFilter());
    // Accounts keep the order in which they were added, so this is "Feed"; one account with the
    // flag is enough.
    list.Items(1)->ViewFilter = true;
    EXPECT_TRUE(list.AnyViewFilter());
}
