// Whole runs: a first run, a second run, the files a run finds at start,
// the data folder's sources and saving at the end.
#include "shell/tests/support/ControllerTestSupport.h"

#include "foundation/CIniFile32.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "shell/IMailStore.h"

#include <QBuffer>

namespace {

// Each test starts the whole program through Run, some with a callback that works on the live main
// window, and then checks the exit status, the files on disk and what the Ui and Services
// recorders noted. Within a test the data folder outlives a run, which is how one run can prepare
// the next. The recorders carry over too, so a test resets them before a run whose calls it
// counts. The three lists here name what a first run has to leave behind.
const char* const kFolders[] = {"Signatures", "Scripts", "Attach", "Templates", "Icons", "Skins",
                                "Users",      "Address", "Cache",  "Calendar",  "Notes", "Diary"};
const char* const kMailboxes[] = {"In", "Out", "Draft", "Sent", "Junk Mail", "Trash"};
const char* const kJunkLists[] = {"ExceptReceivers.txt", "ExceptSenders.txt", "JunkBody.txt", "JunkSender.txt",
                                  "JunkSubject.txt"};

} // namespace

class StartAndEnd : public ControllerTest {};

TEST_F(StartAndEnd, FirstRunMakesACompletePrivateDataFolder)
{
    EXPECT_EQ(Run({}), 0);
    const QString data = DataFolder();
    // The folder holds no accounts yet, and that brings up the wizard; the second-run test expects
    // none.
    EXPECT_EQ(Ui.Count(QStringLiteral("wizard")), 1);
    for (const char* folder : kFolders)
        EXPECT_TRUE(QFileInfo(data + QLatin1String(folder)).isDir()) << folder;
    for (const char* list : kJunkLists) {
        const QString path = data + QStringLiteral("Mail/") + QLatin1String(list);
        EXPECT_TRUE(Exists(path)) << list;
        // Mode gives the permissions as octal text: "600" lets only the owner read and write.
        EXPECT_EQ(Mode(path), QStringLiteral("600")) << list;
    }
    // The list is not made empty: it opens with a heading line that ends in CR LF.
    EXPECT_TRUE(ReadAll(data + QStringLiteral("Mail/JunkBody.txt")).startsWith("#\"--- JUNK MAIL FILTERING BODY KEYWORDS ---\r\n"));
    for (const char* box : kMailboxes)
        EXPECT_TRUE(Exists(data + QStringLiteral("Mail/") + QLatin1String(box) + QStringLiteral(".mbx"))) << box;
    for (const char* file : {"sorla.ini", "position.ini", "accounts.ini"}) {
        EXPECT_TRUE(Exists(data + QLatin1String(file))) << file;
        EXPECT_EQ(Mode(data + QLatin1String(file)), QStringLiteral("600")) << file;
    }
    // Folders need the owner's execute bit to be entered, hence "700" where the files have "600".
    EXPECT_EQ(Mode(data), QStringLiteral("700"));
    for (const char* folder : {"Mail", "Signatures", "Users", "Calendar"})
        EXPECT_EQ(Mode(data + QLatin1String(folder)), QStringLiteral("700")) << folder;
    EXPECT_TRUE(Ui.TextsOf(QStringLiteral("message")).isEmpty()) << "nothing to tell on a good run";
}

// A later start hands over and ends; when the running instance cannot be
// reached, it fails and leaves the store alone. /forcestart runs.
TEST_F(StartAndEnd, ALaterStartThatReachesNobodyOpensNothing)
{
    struct TCase {
        bool Reaches;
        QStringList Arguments;
        // The exit status expected from Run: 0 also for a start that only handed its arguments
        // over.
        int Status;
        // Whether "sorla.ini" exists afterwards, taken as the sign that a full instance ran.
        bool Opens;
        const char* Why;
    };
    const TCase cases[] = {
        {true, {"/m", "a@example.org"}, 0, false, "handed over"},
        {false, {"/m", "a@example.org"}, 1, false, "no channel to the running instance"},
        {false, {"/forcestart", "/q"}, 0, true, "forced: a full instance"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Without this, a "sorla.ini" left by an earlier case would pass for one made by this
        // case.
        QDir(DataFolder()).removeRecursively();
        Ui = TRecordingUiServices();
        Services.Calls.clear();
        // Makes every case a later start. The forced case also has no channel, so only /forcestart
        // separates its status 0 from the 1 of the case before.
        Services.FirstInstance = false;
        Services.HandOverReaches = c.Reaches;
        EXPECT_EQ(Run(c.Arguments), c.Status);
        EXPECT_EQ(Exists(DataFolder() + QStringLiteral("sorla.ini")), c.Opens);
    }
}

TEST_F(StartAndEnd, SecondRunFindsWhatTheFirstStored)
{
    // Everything is stored through the live objects; the second run can only see what reached the
    // disk by the end of this one.
    EXPECT_EQ(Run({}, [](TFrmMain& main) {
                  QByteArray raw = "From: Anna <anna@example.org>\r\nTo: <me@example.org>\r\n"
                                   "Subject: Kept across runs\r\nDate: Mon, 2 Mar 2026 10:10:00 +0100\r\n"
                                   "Message-ID: <kept@example.org>\r\n\r\nHello\r\n";
                  // The buffer reads from raw without a copy of its own, so raw has to outlive it.
                  QBuffer buffer(&raw);
                  buffer.open(QIODevice::ReadOnly);
                  TmsMessage message;
                  message.LoadFromStream(buffer);
                  TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
                  // A failed ASSERT leaves only this lambda; the run itself goes on to its normal
                  // end.
                  ASSERT_NE(in, nullptr);
                  ASSERT_NE(in->AddMessage(&message, false, false), nullptr) << in->LastError.toStdString();
                  main.Settings.Program.ShowHints = false;
                  auto account = std::make_unique<TtwAccount>();
                  account->Name = QStringLiteral("Work");
                  account->Email = QStringLiteral("me@example.org");
                  account->Modified = true;
                  // The list takes ownership, so account is null from here on.
                  main.Accounts()->Add(std::move(account));
              }),
              0);
    // Drops the first run's records, so that the wizard count at the end belongs to the second run
    // alone.
    Ui = TRecordingUiServices();
    // Starts as the opposite of the stored value: if the callback never ran, the check for false
    // would fail.
    bool hints = true;
    QString email;
    QString defaultAccount;
    QString subject;
    EXPECT_EQ(Run({}, [&](TFrmMain& main) {
                  // Asked for as "in" although the first run used "In": the lookup must not depend
                  // on case.
                  TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("in"));
                  // The index is loaded before Items is read. If a condition fails, subject stays
                  // empty and the comparison below reports it without a bad access.
                  if (in && in->EnsureIndexLoaded() && in->Items.size() == 1)
                      subject = in->Items[0]->Subject;
                  hints = main.Settings.Program.ShowHints;
                  if (TtwAccount* a = main.Accounts()->FindAccount(QStringLiteral("Work")))
                      email = a->Email;
                  // The test never chooses a default; the one account it added has to come up as
                  // such.
                  defaultAccount = main.DefaultAccount ? main.DefaultAccount->Name : QString();
              }),
              0);
    EXPECT_FALSE(hints);
    EXPECT_EQ(email, QStringLiteral("me@example.org"));
    EXPECT_EQ(defaultAccount, QStringLiteral("Work"));
    EXPECT_EQ(subject, QStringLiteral("Kept across runs"));
    EXPECT_EQ(Ui.Count(QStringLiteral("wizard")), 0);
}

TEST_F(StartAndEnd, LeftoverAndSampleFiles)
{
    // Only "accounts.ini.tmp": it becomes the accounts file and no wizard runs.
    Write(DataFolder() + QStringLiteral("accounts.ini.tmp"), "[Work]\r\nEmail=me@example.org\r\n");
    // The wizard stays away because the accounts are already in place when the program looks for
    // them.
    EXPECT_EQ(Run({"/q"}), 0);
    EXPECT_EQ(Ui.Count(QStringLiteral("wizard")), 0);
    EXPECT_TRUE(Exists(DataFolder() + QStringLiteral("accounts.ini")));
    EXPECT_FALSE(Exists(DataFolder() + QStringLiteral("accounts.ini.tmp")));

    // Samples of a fresh installation: renamed, and the wizard still runs.
    QDir(DataFolder()).removeRecursively();
    Ui = TRecordingUiServices();
    Write(DataFolder() + QStringLiteral("accounts.sam"), "[Sample]\r\nEmail=s@example.org\r\n");
    Write(DataFolder() + QStringLiteral("sorla.sam"), "[Program]\r\nShowHints=0\r\n");
    // True beforehand, so that false can only come from the ShowHints=0 in "sorla.sam". As it is
    // seen in the same run, the renaming must come before the settings are read.
    bool hints = true;
    EXPECT_EQ(Run({}, [&](TFrmMain& main) { hints = main.Settings.Program.ShowHints; }), 0);
    // An "accounts.ini" that came from a sample does not count as the user's own, unlike the one
    // from the ".tmp" file above.
    EXPECT_EQ(Ui.Count(QStringLiteral("wizard")), 1);
    EXPECT_FALSE(Exists(DataFolder() + QStringLiteral("accounts.sam")));
    EXPECT_FALSE(Exists(DataFolder() + QStringLiteral("sorla.sam")));
    EXPECT_TRUE(ReadAll(DataFolder() + QStringLiteral("accounts.ini")).contains("[Sample]"));
    EXPECT_FALSE(hints);
}

TEST_F(StartAndEnd, DataFolderFromKeyStoreAndSystemFile)
{
    // [Program] DataPath of "sorlasystem.ini" beside the program.
    const QString beside = Root() + QStringLiteral("/beside");
    // The program's own folder is Root()/bin, so this is the system file it finds beside itself.
    Write(Root() + QStringLiteral("/bin/sorlasystem.ini"), "[Program]\r\nDataPath=" + beside.toUtf8() + "\r\n");
    QString folder;
    Run({"/q"}, [&](TFrmMain& main) { folder = main.DataFolder; });
    EXPECT_TRUE(Exists(beside + QStringLiteral("/sorla.ini")));

    // The key store wins; "%APPDATA%" in capitals is the XDG data folder.
    TRegistry registry;
    // ASSERT, because the values written below need an open key.
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\Tavo Works Inc\\Sorla 2"), true));
    // The system file still names the other folder, so both sources are present and the order
    // between them is what gets tested.
    registry.WriteString(QStringLiteral("DataPath"), QStringLiteral("%APPDATA%"));
    QDir().mkpath(Root() + QStringLiteral("/data/Sorla 2 Data"));
    Run({}, [&](TFrmMain& main) { folder = main.DataFolder; });
    // The value was "%APPDATA%" alone: it expands to Root()/data, and "Sorla 2 Data" with a
    // closing slash is added to it.
    EXPECT_EQ(folder, Root() + QStringLiteral("/data/Sorla 2 Data/"));

    // A path that cannot be created leaves the default folder.
    Write(Root() + QStringLiteral("/blocker"), "a file");
    // "blocker" is a plain file, so no folder can be made below it, whatever rights the test runs
    // with.
    registry.WriteString(QStringLiteral("DataPath"), Root() + QStringLiteral("/blocker/sub"));
    QDir(Root() + QStringLiteral("/data/Sorla 2 Data")).removeRecursively();
    Run({}, [&](TFrmMain& main) { folder = main.DataFolder; });
    // The system file is still there, yet a key store path that fails leads to the default folder
    // and not to the system file's.
    EXPECT_EQ(folder, DataFolder());
}

TEST_F(StartAndEnd, LoginAsAndUserArguments)
{
    // Only Tom gets a folder; Bob, used further down, has none and so leads to the dialog.
    QDir().mkpath(DataFolder() + QStringLiteral("Users/Tom"));
    Write(DataFolder() + QStringLiteral("sorla.ini"), "[Program]\r\nLoginAs=<default user>\r\n");
    QString folder;
    Run({}, [&](TFrmMain& main) { folder = main.DataFolder; });
    EXPECT_EQ(folder, DataFolder()) << "a LoginAs holding \"<\" is ignored";

    Run({"/user", "Tom"}, [&](TFrmMain& main) { folder = main.DataFolder; });
    // An existing user's folder is opened in the same run; the next check confirms that no restart
    // was asked for.
    EXPECT_EQ(folder, DataFolder() + QStringLiteral("Users/Tom/"));
    EXPECT_EQ(Services.Count(QStringLiteral("RestartProgram")), 0);

    // As an argument, this name selects the base data folder itself, not a folder under "Users".
    Run({"/user", "<default user>"}, [&](TFrmMain& main) { folder = main.DataFolder; });
    EXPECT_EQ(folder, DataFolder());

    // A name without a folder: the user-selection dialog, then a restart.
    Ui.UserChoices = {QStringLiteral("Tom")};
    EXPECT_EQ(Run({"/user", "Bob"}), 0);
    EXPECT_EQ(Ui.Count(QStringLiteral("select user")), 1);
    // The chosen user comes first and the old arguments follow at the end, so "/user" appears
    // twice and the first one has to count.
    EXPECT_TRUE(Services.Calls.contains(QStringLiteral("RestartProgram /user Tom /nosplash /forcestart /user Bob")));

    Ui.UserChoices = {QStringLiteral("<default user>")};
    EXPECT_EQ(Run({"/user", "Bob"}), 0);
    // The default user is handed on as "<>", not by the name shown in the dialog.
    EXPECT_TRUE(Services.Calls.contains(QStringLiteral("RestartProgram /user <> /nosplash /forcestart /user Bob")));

    // Cancel at start-up ends the program; a restart that cannot start fails it.
    Services.Calls.clear();
    // No choice is set again: the one above was used up by the run before, so the dialog comes
    // back cancelled. Cancelling gives status 0.
    EXPECT_EQ(Run({"/user", "Bob"}), 0);
    EXPECT_EQ(Services.Count(QStringLiteral("RestartProgram")), 0);
    // The same choice as before, but the new process does not start: status 1, unlike a cancel.
    Services.RestartStarts = false;
    Ui.UserChoices = {QStringLiteral("Tom")};
    EXPECT_EQ(Run({"/user", "Bob"}), 1);
}

TEST_F(StartAndEnd, AFailingSaveIsNamedAndTheOthersStillSave)
{
    // This run makes the files; the ones removed next must then be written anew by the second run.
    EXPECT_EQ(Run({"/q"}), 0);
    QFile::remove(DataFolder() + QStringLiteral("position.ini"));
    QFile::remove(DataFolder() + QStringLiteral("sorla.ini"));
    // A folder in the way of "position.ini" stops root too.
    QDir().mkpath(DataFolder() + QStringLiteral("position.ini"));
    Services.Calls.clear();
    // A second failure, of another kind: a service that refuses, beside a file that cannot be
    // written. Both have to end up in one notice.
    Services.FailingSaves = {QStringLiteral("IncBackup")};
    Ui = TRecordingUiServices();
    // Failed saves are told to the user but leave the exit status at 0.
    EXPECT_EQ(Run({"/q"}), 0);
    EXPECT_TRUE(Exists(DataFolder() + QStringLiteral("sorla.ini")));
    EXPECT_EQ(Services.Count(QStringLiteral("SaveFilters")), 1) << "the step after the failed one ran";
    const QStringList messages = Ui.TextsOf(QStringLiteral("message"));
    // ASSERT, since messages[0] is read next.
    ASSERT_EQ(messages.size(), 1) << "one notice";
    EXPECT_TRUE(messages[0].contains(QStringLiteral("position.ini")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("backup: refused")));
    // Only what failed is named; "sorla.ini" was saved and must not appear.
    EXPECT_FALSE(messages[0].contains(QStringLiteral("sorla.ini")));
}

TEST_F(StartAndEnd, LoadFailureIsToldAndLogged)
{
    // No service refuses anything here, so the blocked mail folder is the only cause of the
    // failure.
    Services.FailingSaves = {};
    // The mail folder's place is taken by a file.
    Write(DataFolder() + QStringLiteral("Mail"), "not a folder");
    // The doubled backslash is one in the file: "Mail\", a relative path that leads to the blocked
    // place in the data folder.
    Write(DataFolder() + QStringLiteral("sorla.ini"), "[Program]\r\nMailPath=Mail\\\r\n");
    EXPECT_EQ(Run({}), 1);
    const QStringList messages = Ui.TextsOf(QStringLiteral("message"));
    ASSERT_FALSE(messages.isEmpty());
    // The last message is checked, as others may come before it.
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Sorla could not start: ")));
    // Logged even though the run had no /debug argument.
    EXPECT_TRUE(ReadAll(DataFolder() + QStringLiteral("DebugLog.txt")).contains("Load failed at"));
}

TEST_F(StartAndEnd, UnreadableJunkDatabasesAreToldAndTheProgramRuns)
{
    // Despite its name the list also holds for opening: the service refuses whichever step is
    // named in it.
    Services.FailingSaves = {QStringLiteral("OpenDatabases")};
    EXPECT_EQ(Run({"/q"}), 0);
    const QStringList messages = Ui.TextsOf(QStringLiteral("message"));
    ASSERT_EQ(messages.size(), 1);
    // The text ends with the service's own error, "refused".
    EXPECT_EQ(messages[0], QStringLiteral("The junk-mail databases could not be opened: refused"));
    EXPECT_GE(Services.Count(QStringLiteral("SaveJunkDatabases")), 1) << "the close still saves through the service";
}
