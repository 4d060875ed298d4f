// The program password at start and the accounts kept enciphered while it
// is on: no clear accounts file may appear at any moment.
#include "shell/tests/support/ControllerTestSupport.h"

#include "foundation/CDataPaths.h"
#include "mail/model/CAccounts.h"
#include "shell/CMainSettings.h"

#include "foundation/CCryptLib.h"
#include "SorlaTestPaths.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>

namespace {

// All in small letters, so that "Secret" and "SECRET" can serve as wrong answers: the case of the
// letters counts.
const QString kPassword = QStringLiteral("secret");

// Watches a folder with inotifywait and gives every name that appeared.
class FolderWatch {
public:
    // Returns once inotifywait has reported on its error channel that the watch stands; files made
    // before that would go unnoticed. Creation and renaming into place are both watched, as a file
    // can appear in either way.
    explicit FolderWatch(const QString& folder)
    {
        FProcess.start(QStringLiteral("inotifywait"),
                       {QStringLiteral("-m"), QStringLiteral("-e"), QStringLiteral("create"),
                        QStringLiteral("-e"), QStringLiteral("moved_to"), QStringLiteral("--format"),
                        QStringLiteral("%f"), folder});
        FProcess.waitForStarted();
        QByteArray said;
        // Ends also when nothing is said for five seconds, so a missing tool cannot hang the test.
        while (!said.contains("Watches established") && FProcess.waitForReadyRead(5000))
            said += FProcess.readAllStandardError();
    }
    // Waits a moment before ending the tool, so that it can still write out the last events; then
    // gives one name for each event, in the order they came.
    QStringList Stop()
    {
        QProcess settle;
        settle.start(QStringLiteral("sleep"), {QStringLiteral("0.2")});
        settle.waitForFinished();
        FProcess.terminate();
        FProcess.waitForFinished();
        return QString::fromUtf8(FProcess.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QProcess FProcess;
};

QByteArray Sha256(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256); }

} // namespace

class ProtectedAccounts : public ControllerTest {
protected:
    // A data folder whose settings ask for the program password and whose
    // accounts live enciphered in "accounts.enc".
    void Prepare()
    {
        QDir().mkpath(DataFolder());
        DataPaths::SetDataRoot(DataFolder());
        {
            // In a block of its own, so the object is gone before the program under test reads the
            // same file.
            TMainSettings settings;
            settings.LoadIni();
            settings.Program.PassStart = true;
            // Keeps the start from looking for updates during the test.
            settings.Program.CheckForUpdateAuto = false;
            settings.SetPrivacyPassword(kPassword);
            ASSERT_TRUE(settings.SaveIni());
        }
        TtwAccounts accounts(DataFolder() + QStringLiteral("accounts.enc"));
        // The password has to be set before saving, as the file is enciphered with it; the tests
        // set the same one before loading.
        accounts.Password = kPassword;
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Work");
        account->Email = QStringLiteral("me@example.org");
        account->Modified = true;
        accounts.Add(std::move(account));
        QString error;
        ASSERT_TRUE(accounts.SaveAccounts(&error)) << error.toStdString();
        // Starting without a clear file means that one found later was made by the run.
        ASSERT_FALSE(Exists(DataFolder() + QStringLiteral("accounts.ini")));
    }
};

TEST_F(ProtectedAccounts, TwoWrongPasswordsThenTheRightOne)
{
    Prepare();
    // Started after Prepare, so the names it gives are those of the run alone.
    FolderWatch watch(DataFolder());
    // One entry is used for each prompt. The third try is the last one allowed, so this also
    // covers the limit from its good side.
    Ui.Base.Passwords = {QStringLiteral("wrong"), QStringLiteral("Secret"), kPassword};
    QString email;
    // The function is called while the program is up: reading the address shows that the accounts
    // were deciphered, and changing it gives the program something to save when it ends.
    EXPECT_EQ(Run({}, [&](TFrmMain& main) {
                  if (TtwAccount* a = main.Accounts()->FindAccount(QStringLiteral("Work"))) {
                      email = a->Email;
                      a->Email = QStringLiteral("new@example.org");
                      a->Modified = true;
                  }
              }),
              0);
    const QStringList appeared = watch.Stop();
    EXPECT_EQ(email, QStringLiteral("me@example.org"));
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("message")),
              (QStringList{QStringLiteral("Wrong password, try again!"), QStringLiteral("Wrong password, try again!")}));
    // The look at the folder afterwards is not enough: a clear file made and deleted again during
    // the run would be seen by the watch only.
    EXPECT_FALSE(appeared.contains(QStringLiteral("accounts.ini"))) << appeared.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(Exists(DataFolder() + QStringLiteral("accounts.ini")));

    // The change was saved enciphered.
    TtwAccounts check(DataFolder() + QStringLiteral("accounts.enc"));
    // A separate object reads the file afresh, so the result cannot come from the memory of the
    // run.
    check.Password = kPassword;
    ASSERT_TRUE(check.LoadAccounts());
    // ASSERT, because the next line uses the pointer.
    ASSERT_NE(check.FindAccount(QStringLiteral("Work")), nullptr);
    EXPECT_EQ(check.FindAccount(QStringLiteral("Work"))->Email, QStringLiteral("new@example.org"));
}

TEST_F(ProtectedAccounts, CapsLockIsMentioned)
{
    Prepare();
    Ui.CapsLock = true;
    // The right password in capitals, the very mistake the longer message is about; it replaces
    // the usual text and does not come in addition to it.
    Ui.Base.Passwords = {QStringLiteral("SECRET"), kPassword};
    EXPECT_EQ(Run({"/q"}), 0);
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("message")),
              QStringList{QStringLiteral("Wrong password! Your CAPS LOCK key seems to be ON,\n"
                                         "which could affect your password. Turn it off and try again.")});
}

TEST_F(ProtectedAccounts, ThreeWrongAnswersOrCancelEndTheStart)
{
    Prepare();
    // Kept to show that a refused start leaves the settings file byte for byte as it was.
    const QByteArray settingsBefore = ReadAll(DataFolder() + QStringLiteral("sorla.ini"));
    Ui.Base.Passwords = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    EXPECT_EQ(Run({}), 1);
    // Three prompts but two boxes: after the third answer the program ends with code 1 instead of
    // inviting another try.
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("message")).size(), 2) << "the third wrong answer gives no box";
    EXPECT_EQ(ReadAll(DataFolder() + QStringLiteral("sorla.ini")), settingsBefore) << "nothing saved";
    EXPECT_EQ(Services.Count(QStringLiteral("LoadFilters")), 0) << "nothing loaded";

    // A new recorder, so that the counts below start at zero and do not include the first run.
    Ui = TRecordingUiServices();
    Ui.Base.Passwords = {QStringLiteral("a")}; // then the prompt is cancelled
    EXPECT_EQ(Run({}), 1);
    // The first prompt takes "a", the second finds no answer left and counts as cancelled.
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("password")).size(), 2);
    // The one message is for the wrong "a"; cancelling gives none.
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("message")).size(), 1);
}

TEST_F(ProtectedAccounts, DamagedFileIsToldAndKept)
{
    Prepare();
    const QString enc = DataFolder() + QStringLiteral("accounts.enc");
    QByteArray damaged = ReadAll(enc);
    // XOR with a value other than 0 is certain to change the byte, and the file keeps its length.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5A);
    Write(enc, damaged);
    const QByteArray sum = Sha256(damaged);
    // The right password, so that the failure can only come from the damage.
    Ui.Base.Passwords = {kPassword};
    // Starts at -1, so the 0 expected below also proves that the function was called.
    int accounts = -1;
    EXPECT_EQ(Run({}, [&](TFrmMain& main) {
                  accounts = main.Accounts()->Count();
                  // An account added during the run gives the program a reason to save. It must
                  // neither write over the damaged file, from which something might still be
                  // recovered, nor fall back to a clear one.
                  auto account = std::make_unique<TtwAccount>();
                  account->Name = QStringLiteral("Added");
                  account->Modified = true;
                  main.Accounts()->Add(std::move(account));
              }),
              0);
    EXPECT_EQ(accounts, 0);
    const QStringList messages = Ui.TextsOf(QStringLiteral("message"));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The protected accounts file \"accounts.enc\" could not be opened")));
    EXPECT_EQ(Sha256(ReadAll(enc)), sum);
    EXPECT_FALSE(Exists(DataFolder() + QStringLiteral("accounts.ini")));
}

TEST_F(ProtectedAccounts, LeftoverClearFileIsEncipheredThenWiped)
{
    Prepare();
    const QString enc = DataFolder() + QStringLiteral("accounts.enc");
    // Leaves the clear file as the only source, as if protection had been switched on but the
    // accounts never enciphered.
    QFile::remove(enc);
    Write(DataFolder() + QStringLiteral("accounts.ini"), "[Old]\r\nEmail=old@example.org\r\n");
    Ui.Base.Passwords = {kPassword};
    EXPECT_EQ(Run({"/q"}), 0);
    // The messages are printed on failure, since a save that went wrong would be told there.
    EXPECT_FALSE(Exists(DataFolder() + QStringLiteral("accounts.ini")))
        << Ui.TextsOf(QStringLiteral("message")).join(QLatin1Char('|')).toStdString();
    TtwAccounts check(enc);
    check.Password = kPassword;
    ASSERT_TRUE(check.LoadAccounts());
    ASSERT_NE(check.FindAccount(QStringLiteral("Old")), nullptr);
    EXPECT_EQ(check.FindAccount(QStringLiteral("Old"))->Email, QStringLiteral("old@example.org"));
}

namespace {

// chattr +i: nothing can be created in the folder, not even by root.
bool SetImmutable(const QString& folder, bool on)
{
    // QProcess::execute gives a negative number when the tool cannot be started or crashes, so a
    // missing chattr counts as a failure here, just like a refusal.
    return QProcess::execute(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), folder}) == 0;
}

} // namespace

TEST_F(ProtectedAccounts, ALeftoverClearFileGoesOnlyByAVerifiedSave)
{
    Prepare();
    const QString enc = DataFolder() + QStringLiteral("accounts.enc");
    const QString ini = DataFolder() + QStringLiteral("accounts.ini");
    QFile::remove(enc);
    Write(ini, "[Old]\r\nEmail=old@example.org\r\n");
    Ui.Base.Passwords = {kPassword};
    QProcess watch;
    // Unlike FolderWatch this one also reports "modify" and prints the kind of event before the
    // name, since here it matters how the file came into being and not only that it did.
    watch.start(QStringLiteral("inotifywait"), {QStringLiteral("-m"), QStringLiteral("-e"), QStringLiteral("create"),
                                                 QStringLiteral("-e"), QStringLiteral("moved_to"), QStringLiteral("-e"),
                                                 QStringLiteral("modify"),
                                                 QStringLiteral("--format"), QStringLiteral("%e %f"), DataFolder()});
    ASSERT_TRUE(watch.waitForStarted());
    QByteArray said;
    // waitForReadyRead waits on the current read channel only. The notice that the watch stands
    // comes on the error channel, the events on the other one, so the channel is switched for the
    // wait and back again.
    watch.setReadChannel(QProcess::StandardError);
    while (!said.contains("Watches established") && watch.waitForReadyRead(30000))
        said += watch.readAllStandardError();
    watch.setReadChannel(QProcess::StandardOutput);
    EXPECT_EQ(Run({"/q"}), 0);
    // Events come in order: once the watch reports a file made after the
    // run, it has reported all the run did.
    Write(DataFolder() + QStringLiteral("after-run"), "");
    QByteArray seen;
    QDeadlineTimer reported(30000);
    // Each wait lasts a second at most and the whole loop thirty, so a lost event ends in a failed
    // check and not in a hang.
    while (!seen.contains("CREATE after-run") && !reported.hasExpired() && watch.waitForReadyRead(1000))
        seen += watch.readAllStandardOutput();
    EXPECT_TRUE(seen.contains("CREATE after-run"));
    watch.terminate();
    watch.waitForFinished();
    // Joins what the loop read with what came in before the tool ended; taking either alone could
    // lose events.
    const QStringList events
        = QString::fromUtf8(seen + watch.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // It arrives whole: linked or renamed into place, never written under
    // its own name.
    const QStringList arrivals = events.filter(QRegularExpression(QStringLiteral(" accounts\\.enc$")));
    // Without this check an empty list would let the loop below pass without having compared
    // anything.
    ASSERT_FALSE(arrivals.isEmpty()) << events.join(QLatin1Char('|')).toStdString();
    // A "MODIFY accounts.enc" would fail here: it would mean that a half-written file could be
    // found under the final name.
    for (const QString& event : arrivals)
        EXPECT_TRUE(event == QLatin1String("CREATE accounts.enc") || event == QLatin1String("MOVED_TO accounts.enc"))
            << event.toStdString();
    EXPECT_FALSE(Exists(ini));
    // The file deciphers, by the envelope's format alone, to the accounts.
    const TCryptLib keys;
    QProcess python;
    // Reading with code other than the program's own matters: a mistake made alike in saving and
    // loading would not show if TtwAccounts checked its own work.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {SORLA_SOURCE_DIR + QStringLiteral("/foundation/tests/data/crypt_envelope.py"), kPassword,
                  QString::number(keys.MultKey()), QString::number(keys.AddKey())});
    ASSERT_TRUE(python.waitForStarted());
    python.write(ReadAll(enc));
    // Closing the input gives the script its end of file, without which it could wait for more.
    python.closeWriteChannel();
    python.waitForFinished(60000);
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    const QByteArray plain = python.readAllStandardOutput();
    EXPECT_TRUE(plain.contains("[Old]\r\n")) << plain.constData();
    EXPECT_TRUE(plain.contains("Email=old@example.org\r\n"));
}

TEST_F(ProtectedAccounts, ASaveThatCannotWriteKeepsBothFiles)
{
    Prepare();
    const QString enc = DataFolder() + QStringLiteral("accounts.enc");
    const QString ini = DataFolder() + QStringLiteral("accounts.ini");
    // Written beside the enciphered file, so there are two files to lose when the save fails.
    Write(ini, "[Old]\r\nEmail=old@example.org\r\n");
    const QByteArray encBefore = Sha256(ReadAll(enc));
    const QByteArray iniBefore = Sha256(ReadAll(ini));
    Ui.Base.Passwords = {kPassword};
    bool blocked = false;
    EXPECT_EQ(Run({}, [&](TFrmMain& main) {
                  main.Accounts()->Items(0)->Email = QStringLiteral("changed@example.org");
                  // Gives the program something to save at its end, when the folder is already
                  // locked.
                  main.Accounts()->Items(0)->Modified = true;
                  // Locked from within the run: the accounts have been loaded by now, and only the
                  // save still lies ahead.
                  blocked = SetImmutable(DataFolder(), true);
              }),
              0);
    // Lifted before any check or skip can leave the test, since a locked folder could not be
    // cleaned up afterwards.
    SetImmutable(DataFolder(), false);
    // The result is looked at only now, as setting the flag needs rights and a file system that
    // not every machine offers.
    if (!blocked)
        GTEST_SKIP() << "chattr +i is not available here";
    // The lock stops new names in the folder but not writing into a file already there, so an
    // equal sum also shows that the old file was not written over in place.
    EXPECT_EQ(Sha256(ReadAll(enc)), encBefore);
    EXPECT_EQ(Sha256(ReadAll(ini)), iniBefore);
    const QStringList messages = Ui.TextsOf(QStringLiteral("message"));
    ASSERT_EQ(messages.size(), 1);
    // The message has to name the file that could not be saved.
    EXPECT_TRUE(messages[0].contains(QLatin1String("accounts.enc: "))) << messages[0].toStdString();
}

TEST_F(ProtectedAccounts, SwitchedOffTheAccountsGoBackToTheClearFile)
{
    Prepare();
    Ui.Base.Passwords = {kPassword};
    // Switched off while the program runs; the move to the clear file is made by the time the run
    // ends.
    EXPECT_EQ(Run({}, [](TFrmMain& main) { main.Settings.Program.PassStart = false; }), 0);
    EXPECT_FALSE(Exists(DataFolder() + QStringLiteral("accounts.enc")));
    // No password is set on this object, so loading succeeds only if the file is really clear.
    TtwAccounts clear(DataFolder() + QStringLiteral("accounts.ini"));
    ASSERT_TRUE(clear.LoadAccounts());
    ASSERT_NE(clear.FindAccount(QStringLiteral("Work")), nullptr);
    // Off from the start: the clear file is left as it is.
    const QByteArray before = Sha256(ReadAll(DataFolder() + QStringLiteral("accounts.ini")));
    // No password is queued any more. A prompt would count as cancelled and give 1, so 0 also
    // shows that none was asked for.
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(Sha256(ReadAll(DataFolder() + QStringLiteral("accounts.ini"))), before);
}
