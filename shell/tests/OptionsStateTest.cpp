// The options dialog's values without its window: filled from "sorla.ini",
// changed as a user would, written back and saved.
#include "shell/CMainSettings.h"
#include "shell/COptionsRules.h"
#include "shell/COptionsState.h"
#include "shell/tests/ShellTestSupport.h"

#include "foundation/CDataPaths.h"
#include "platform/CRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test works in a temporary folder of its own. Open starts a dialog session, Set changes a
// value as a click or typing would, Ok stores the result, and Saved reads it back from the file
// rather than from memory.
class OptionsStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The address names a socket that does not exist, so no test reaches the session bus of
        // the desktop it runs on.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sorla-test-bus");
        // Set before any settings object is made, so that the file and the default folders, such
        // as "Signatures/", lie in the temporary folder.
        DataPaths::SetDataRoot(Dir.path());
        TRegistry::SetStoreFile(Dir.filePath(QStringLiteral("registry.ini")));
        Context.DataFolder = Dir.path() + QLatin1Char('/');
        // Equal folders stand for the default user; the multi-user test makes them differ to
        // become another one.
        Context.BaseDataFolder = Context.DataFolder;
        Context.UserNames = {QStringLiteral("<default user>"), QStringLiteral("anna")};
        Context.CharsetNames = {QStringLiteral("iso-8859-1"), QStringLiteral("utf-8")};
        // Fixed, because times are shown and read by the locale: "8:00" and "7:30 AM" must mean
        // the same on every machine.
        Context.Locale = QLocale(QLocale::English, QLocale::UnitedStates);
    }

    // Settings read from a file holding the given lines, the state filled from them.
    void Open(const QByteArray& ini = {})
    {
        // Empty lines write nothing, so a later Open() in the same test reads the file the last
        // Ok() saved, like opening the dialog again.
        if (!ini.isEmpty())
            ShellTest::WriteFile(TMainSettings::FileName(), ini);
        // A new object each time, so values can reach the next session only through the file.
        // State is the same member throughout and is refilled by Load.
        Settings = std::make_unique<TMainSettings>();
        // A fixed day, put in place before the file is read, keeps the results independent of the
        // date of the run.
        Settings->Today = [] { return QDate(2026, 1, 15); };
        Settings->LoadIni();
        State.Load(*Settings, Context);
    }

    // OK: the values written and the file saved.
    TOptionsOutcome Ok()
    {
        TOptionsOutcome outcome = State.Save(*Settings, Context);
        // An error keeps the file unwritten; warnings do not, so a session with a refused folder
        // or password still saves its other values.
        if (outcome.Error.isEmpty()) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used
            // in a function that returns one.
            EXPECT_TRUE(Settings->SaveIni());
        }
        return outcome;
    }

    QString Saved(const char* section, const char* key) const
    {
        // Gives the text as it stands in the file, which is why the tables expect "1" or "700000"
        // and not a bool or a number.
        return ShellTest::IniValue(ShellTest::ReadFile(TMainSettings::FileName()), QLatin1String(section),
                                   QLatin1String(key));
    }

    void Set(const char* key, const QVariant& value) { State.SetValue(QLatin1String(key), value); }

    QTemporaryDir Dir;
    TOptionsContext Context;
    std::unique_ptr<TMainSettings> Settings;
    TOptionsState State;
};

// One session: the file before it, the user's action, and the text then expected under one key. An
// empty Ini means there is no file at all, so the defaults apply.
struct TSaveCase {
    const char* Why;
    QByteArray Ini;
    std::function<void(TOptionsState&)> Act;
    const char* Section;
    const char* Key;
    const char* Expected;
};

void Click(TOptionsState& s, const char* key, const QVariant& v) { s.SetValue(QLatin1String(key), v); }

// List boxes are set by their place in the list, not by the stored number: place 8 of TodayDays is
// stored as 14. The rows with an empty action, or with another box changed, guard a second rule: a
// stored value the dialog cannot show must come through OK unchanged, so TodayDays=10 stays 10
// although no entry stands for it.
const TSaveCase kSaveCases[] = {
    {"a check box", {}, [](auto& s) { Click(s, "EmptyTrash", true); }, "Program", "EmptyTrash", "1"},
    {"SSL alone asks 465", {}, [](auto& s) { Click(s, "SMTP", "smtp.example.org"); Click(s, "SMTPSSL", true); },
     "Mail", "SMTP", "smtp.example.org:465"},
    {"SSL and TLS ask 587", {},
     [](auto& s) {
         // The server is typed without a port, so the two boxes decide it; the row on the typed
         // port 25 shows that a port of the user's own is left alone.
         Click(s, "SMTP", "smtp.example.org");
         Click(s, "SMTPSSL", true);
         Click(s, "SMTPTLS", true);
     },
     "Mail", "SMTP", "smtp.example.org:587"},
    {"SSL off again drops the port", "[Mail]\r\nSMTP=smtp.example.org:587\r\nSMTPSSL=1\r\nSMTPTLS=1\r\n",
     [](auto& s) { Click(s, "SMTPSSL", false); }, "Mail", "SMTP", "smtp.example.org"},
    {"a typed port stays", {}, [](auto& s) { Click(s, "SMTP", "smtp.example.org:25"); Click(s, "SMTPSSL", true); },
     "Mail", "SMTP", "smtp.example.org:25"},
    {"SSL without authentication is kept", {}, [](auto& s) { Click(s, "SMTPSSL", true); }, "Mail", "SMTPSSL", "1"},
    {"TLS is stored only with SSL", {}, [](auto& s) { Click(s, "SMTPTLS", true); }, "Mail", "SMTPTLS", "0"},
    {"authentication off stores type 0", "[Mail]\r\nSMTPAuth=1\r\nSMTPAuthType=3\r\n",
     [](auto& s) { Click(s, "SMTPAuth", false); }, "Mail", "SMTPAuthType", "0"},
    {"authentication type from the list", {},
     [](auto& s) {
         // The list starts at 0 but the stored types at 1, so place 2 is stored as 3; 0 is what
         // switching authentication off stores.
         Click(s, "SMTPAuth", true);
         Click(s, "SMTPAuthType", 2);
     },
     "Mail", "SMTPAuthType", "3"},
    {"cache slider 7", {}, [](auto& s) { Click(s, "CacheSize", 7); }, "Program", "CacheSize", "700000"},
    {"a Today day count not in the list is kept untouched", "[Calendar]\r\nTodayDays=10\r\n", [](auto&) {},
     "Calendar", "TodayDays", "10"},
    {"a Today day count not in the list, another box changed", "[Calendar]\r\nTodayDays=10\r\n",
     [](auto& s) { Click(s, "EmptyTrash", true); }, "Calendar", "TodayDays", "10"},
    {"14 days", {}, [](auto& s) { Click(s, "TodayDays", 8); }, "Calendar", "TodayDays", "14"},
    {"no task count chosen stores 8", {}, [](auto& s) { Click(s, "TodayTasks", -1); }, "Calendar", "TodayTasks", "8"},
    {"a layout outside the list is kept", "[Calendar]\r\nTodayLayout=9\r\n", [](auto&) {}, "Calendar",
     "TodayLayout", "9"},
    {"vertical shading of From and Size", {},
     [](auto& s) {
         // All six boxes are cleared first, so the result does not hang on which ones are set by
         // default.
         for (const char* key : {"ShadeSubject", "ShadeFrom", "ShadeSent", "ShadeSize", "ShadeTo", "ShadeReceived"})
             Click(s, key, false);
         // Each box has a bit of its own in the stored number; two boxes give 2 + 8 = 10.
         Click(s, "ShadeFrom", true);
         Click(s, "ShadeSize", true);
     },
     "Program", "VertShade", "10"},
    {"horizontal lines 0 stored as 1", {}, [](auto& s) { Click(s, "HorLines", 0); }, "Program", "HorLines", "1"},
    {"proxy port that is no number", {}, [](auto& s) { Click(s, "ProxyPort", "x"); }, "Program", "ProxyPort", "80"},
    {"read mark after 5 seconds", {}, [](auto& s) { Click(s, "MarkReadTime", 5); }, "Program", "MarkReadTime", "5"},
    {"hang-up untouched while dialling is off is kept", "[Mail]\r\nAutoHangup=1\r\n", [](auto&) {}, "Mail",
     "AutoHangup", "1"},
    {"hang-up is off once dialling is switched off", "[Mail]\r\nAutoDial=1\r\nAutoHangup=1\r\n",
     [](auto& s) { Click(s, "AutoDial", false); }, "Mail", "AutoHangup", "0"},
    {"extract attachments box is inverted", {}, [](auto& s) { Click(s, "EncodeAttIn", false); }, "Program",
     "EncodeAttIn", "1"},
    {"console box is inverted", {}, [](auto& s) { Click(s, "UseTavoConsole", true); }, "Program", "UseTavoConsole",
     "0"},
    {"a character set not in the list is kept", "[Program]\r\nCharSet=klingon\r\n", [](auto&) {},
     "Program", "CharSet", "klingon"},
    {"a font not installed is kept by name", "[Defaults]\r\nFontBody=1\r\nMainFont=No Such Face\r\n",
     [](auto& s) { Click(s, "MainBold", true); }, "Defaults", "MainFont", "No Such Face"},
    {"the authentication type is kept while authentication is off", "[Mail]\r\nSMTPAuth=0\r\nSMTPAuthType=2\r\n",
     [](auto& s) { Click(s, "EmptyTrash", true); }, "Mail", "SMTPAuthType", "2"},
    {"switching authentication off stores type 0", "[Mail]\r\nSMTPAuth=1\r\nSMTPAuthType=2\r\n",
     [](auto& s) { Click(s, "SMTPAuth", false); }, "Mail", "SMTPAuthType", "0"},
    {"signatures last used", {}, [](auto& s) { Click(s, "DefSig", 2); }, "Defaults", "DefSig", "1"},
    {"signatures disabled", {}, [](auto& s) { Click(s, "DefSig", 1); }, "Defaults", "DefSigOn", "0"},
    {"a font size that is no number", {}, [](auto& s) { Click(s, "MainSize", "big"); }, "Defaults", "MainSize_3",
     "10"},
    {"bold and underline", {},
     [](auto& s) {
         // The styles are bits too: 5 is 1 + 4, and the bit 2 between them stays unset because
         // that style was not clicked.
         Click(s, "MainBold", true);
         Click(s, "MainUnderline", true);
     },
     "Defaults", "MainStyle", "5"},
    {"a mark's name", {}, [](auto& s) { Click(s, "Desc3", "Later"); }, "Marks", "Desc3", "Later"},
    {"login as a profile", {},
     [](auto& s) {
         Click(s, "AutoLogin", 1);
         // Given by name and not by place in the list; "anna" is one of the UserNames that SetUp
         // puts into the context.
         Click(s, "LoginAs", "anna");
     },
     "Program", "LoginAs", "anna"},
    {"a header text", {}, [](auto& s) { Click(s, "ReplyHeader", "On %sent%\n%from% wrote:"); }, "Message",
     "ReplyHeader", "\"\"On %sent%\",\"%from% wrote:\"\""},
};

} // namespace

TEST_F(OptionsStateTest, OkWritesTheChangeIntoTheFile)
{
    for (const TSaveCase& c : kSaveCases) {
        // Needed because Open writes nothing for an empty Ini: without the removal such a row
        // would start from the file of the row before it.
        QFile::remove(TMainSettings::FileName());
        Open(c.Ini);
        c.Act(State);
        const TOptionsOutcome outcome = Ok();
        // Checked before the value, since after an error Ok saves nothing and the file would only
        // show the old state.
        EXPECT_EQ(outcome.Error, QString()) << c.Why;
        EXPECT_EQ(Saved(c.Section, c.Key), QString::fromUtf8(c.Expected)) << c.Why;
    }
}

TEST_F(OptionsStateTest, ShownValues)
{
    // Two of these values, 10 days and layout 9, are in no list. What is shown for them may differ
    // from what is stored, and the save table makes sure the stored value survives.
    Open("[Calendar]\r\nTodayDays=10\r\nTodayLayout=9\r\nDayBegins=33333\r\n[Program]\r\nCacheSize=700000\r\n");
    // The value is a place in the list. QStringList::value gives an empty string for a place
    // outside it, so a bad index fails the comparison instead of ending the run.
    EXPECT_EQ(State.Items(QStringLiteral("TodayDays")).value(State.Value(QStringLiteral("TodayDays")).toInt()),
              QStringLiteral("3 days"));
    // Unlike the day count, which falls back to an entry, an unknown layout shows no choice at
    // all.
    EXPECT_EQ(State.Value(QStringLiteral("TodayLayout")).toInt(), -1);
    // The file keeps the time in hundred-thousandths of a day: 33333 is 0.33333 of 24 hours, a
    // fraction of a second before 8:00, so it must be rounded and not cut to 7:59. Only the start
    // is compared, which leaves the form of the AM mark open.
    EXPECT_TRUE(State.Value(QStringLiteral("DayBegins")).toString().startsWith(QStringLiteral("8:00")))
        << State.Value(QStringLiteral("DayBegins")).toString().toStdString();
    // The label is made from the slider's place and not from the bytes: 700000 is place 7, the
    // reverse of the row "cache slider 7".
    EXPECT_EQ(CacheSizeLabel(State.Value(QStringLiteral("CacheSize")).toInt()), QStringLiteral("700 KB"));
    // One entry for each quarter of an hour: 24 times 4.
    EXPECT_EQ(State.Items(QStringLiteral("DayBegins")).size(), 96);
    EXPECT_EQ(State.Items(QStringLiteral("TodayTasks")).last(), QStringLiteral("20 tasks"));
}

TEST_F(OptionsStateTest, ReadMarkTimerFollowsTheSeconds)
{
    Open();
    Set("MarkReadTime", 5);
    Ok();
    // The seconds become milliseconds with one added: 5 * 1000 + 1.
    EXPECT_EQ(Settings->ReadMarkInterval(), 5001);
}

TEST_F(OptionsStateTest, ColumnOrderKeepsPlacesAndAppendsShownColumns)
{
    Open();
    Set("Subject", false);
    Ok();
    // One character stands for each shown column. Hiding Subject takes out its "1" and leaves the
    // others in their places.
    EXPECT_EQ(Saved("Program", "ColOrder_v3"), QStringLiteral("dabe23456"));
    // Opened again, so the hidden column is now known from the saved order alone.
    Open();
    EXPECT_FALSE(State.Value(QStringLiteral("Subject")).toBool());
    Set("Subject", true);
    Ok();
    // A column shown again goes to the end; its former place was lost when the order was saved
    // without it.
    EXPECT_EQ(Saved("Program", "ColOrder_v3"), QStringLiteral("dabe234561"));

    Open();
    // Hidden and shown again within one session. The order stays as it was, because only the state
    // at OK counts and not the clicks on the way; a change at each click would have moved From to
    // the end.
    Set("From", false);
    Set("From", true);
    Ok();
    EXPECT_EQ(Saved("Program", "ColOrder_v3"), QStringLiteral("dabe234561"));
}

TEST_F(OptionsStateTest, EnablingRules)
{
    // Switched on in the file so that DelAttachAlways starts disabled and the click that switches
    // it off has something to change.
    Open("[Mail]\r\nQueryDelAttach=1\r\n");
    // Key is the box whose state is watched, Click the one that governs it. Before and After are
    // what Enabled gives around setting Value.
    struct TRule {
        const char* Key;
        const char* Click;
        QVariant Value;
        bool Before;
        bool After;
    };
    const TRule rules[] = {
        {"AutoHangup", "AutoDial", true, false, true},
        {"SMTPTLS", "SMTPSSL", true, false, true},
        {"SMTPUser", "SMTPAuth", true, false, true},
        {"DelAttachAlways", "QueryDelAttach", false, false, true},
        {"BackupDir", "AutoBackup", true, false, true},
        {"OverwriteExt", "OverwriteAttach", true, false, true},
        {"QuoteChar", "UseQuoteChar", false, true, false},
        {"ShadeFrom", "ShadeCols", false, true, false},
        {"MarkReadTime", "MarkReadAuto", false, true, false},
    };
    // All rows share one state and the clicks are not taken back, so a new row's Before must also
    // hold after the rows above it.
    for (const TRule& r : rules) {
        EXPECT_EQ(State.Enabled(QLatin1String(r.Key)), r.Before) << r.Key;
        Set(r.Click, r.Value);
        EXPECT_EQ(State.Enabled(QLatin1String(r.Key)), r.After) << r.Key;
    }
}

TEST_F(OptionsStateTest, InvalidDayStartChangesNothing)
{
    Open();
    // A valid change beside the bad time; it shows below whether Save had already begun to write
    // values.
    Set("EmptyTrash", true);
    Set("DayBegins", "half past");
    const QByteArray before = ShellTest::ReadFile(TMainSettings::FileName());
    // Save is called directly, because the point is what it does to Settings itself.
    const TOptionsOutcome outcome = State.Save(*Settings, Context);
    EXPECT_EQ(outcome.Error, QStringLiteral("'half past' is not a valid time"));
    // The time has to be checked before the first value is written, otherwise this box would be
    // changed although the dialog reports an error.
    EXPECT_FALSE(Settings->Program.EmptyTrash);
    EXPECT_EQ(ShellTest::ReadFile(TMainSettings::FileName()), before);
}

TEST_F(OptionsStateTest, DayTimesAreReadBack)
{
    Open();
    // Both forms are accepted under the English locale set in SetUp: the one with AM and the one
    // with 24 hours.
    Set("DayBegins", "7:30 AM");
    Set("DayEnds", "17:45");
    EXPECT_EQ(Ok().Error, QString());
    // In memory a time is a fraction of a day: 7:30 is 7.5 / 24 = 0.3125. The tolerance is there
    // because 17.75 / 24 has no exact binary form.
    EXPECT_NEAR(Settings->Calendar.DayBegins, 7.5 / 24, 1e-9);
    EXPECT_NEAR(Settings->Calendar.DayEnds, 17.75 / 24, 1e-9);
}

TEST_F(OptionsStateTest, PrivacyPassword)
{
    Open();
    // Saving without touching the boxes must not turn what they show into a password.
    Ok();
    EXPECT_FALSE(Settings->HasPrivacyPassword()) << "untouched boxes keep no password";
    Set("PrivacyPass", "secret-password-long");
    Set("PrivacyPass2", "secret-password-long");
    Ok();
    // Twenty characters were typed, and their first twelve are enough to match.
    EXPECT_TRUE(Settings->MatchesPrivacyPassword(QStringLiteral("secret-passw")));

    Open();
    Set("EmptyTrash", true);
    // A mismatch warning here would mean that the untouched boxes had been compared as if the user
    // had typed in them.
    EXPECT_TRUE(Ok().Warnings.isEmpty()) << "untouched boxes keep the password";
    EXPECT_TRUE(Settings->MatchesPrivacyPassword(QStringLiteral("secret-passw")));

    Open();
    Set("PrivacyPass", "one");
    Set("PrivacyPass2", "two");
    // The step before stored this as 1, so the 0 found at the end proves that the mismatch held
    // back only the password and not the rest of the save.
    Set("EmptyTrash", false);
    const TOptionsOutcome outcome = Ok();
    EXPECT_EQ(outcome.Warnings, QStringList{QStringLiteral("Privacy passwords do not match.\r\nOld password retained.")});
    EXPECT_TRUE(Settings->MatchesPrivacyPassword(QStringLiteral("secret-passw")));
    EXPECT_EQ(Saved("Program", "EmptyTrash"), QStringLiteral("0"));

    Open();
    // Setting an empty text is not the same as leaving the box alone: the first clears the
    // password, the second keeps it. The state therefore has to remember that a box was touched.
    Set("PrivacyPass", "");
    Set("PrivacyPass2", "");
    Ok();
    EXPECT_FALSE(Settings->HasPrivacyPassword()) << "both boxes emptied clear it";
}

TEST_F(OptionsStateTest, Folders)
{
    Open();
    // Neither "Elsewhere" nor "Mail" exists yet, so saving has to create both levels.
    const QString mail = Dir.filePath(QStringLiteral("Elsewhere/Mail"));
    Set("MailPath", mail);
    // An emptied folder box means the default folder, "Signatures/" under the data folder, and not
    // an empty path.
    Set("SigPath", "");
    TOptionsOutcome outcome = Ok();
    EXPECT_TRUE(outcome.MailFolderChanged);
    EXPECT_TRUE(outcome.RestartNeeded);
    EXPECT_TRUE(QDir(mail).exists());
    // Stored with a slash at the end although it was typed without one.
    EXPECT_EQ(Settings->Program.MailPath, mail + QLatin1Char('/'));
    EXPECT_EQ(Settings->Program.SigPath, Dir.filePath(QStringLiteral("Signatures/")));

    // A plain file stands where a folder would be needed, so "blocker/Templates" can be created by
    // no user, not even by root.
    ShellTest::WriteFile(Dir.filePath(QStringLiteral("blocker")), "x");
    Open();
    const QString before = Settings->Program.TemplatePath;
    Set("TemplatePath", Dir.filePath(QStringLiteral("blocker/Templates")));
    outcome = Ok();
    ASSERT_EQ(outcome.Warnings.size(), 1);
    EXPECT_TRUE(outcome.Warnings[0].contains(QStringLiteral("is a file"))) << outcome.Warnings[0].toStdString();
    // A folder that cannot be made costs only its own setting: the old path stays, and as nothing
    // has changed no restart is asked for.
    EXPECT_EQ(Settings->Program.TemplatePath, before);
    EXPECT_FALSE(outcome.RestartNeeded);
}

TEST_F(OptionsStateTest, MultiUserOptionsOnlyForTheDefaultUser)
{
    // Now different from BaseDataFolder, which makes the session that of a user other than the
    // default one.
    Context.DataFolder = Dir.filePath(QStringLiteral("Users/anna/"));
    Open();
    EXPECT_FALSE(State.Enabled(QStringLiteral("LoginAs")));
    EXPECT_FALSE(State.Enabled(QStringLiteral("UsersPath")));
    // SetValue is used although the boxes are disabled, so it is Save that has to pass these
    // values over.
    Set("AutoLogin", 1);
    Set("LoginAs", "anna");
    Set("UsersPath", Dir.filePath(QStringLiteral("Others")));
    const TOptionsOutcome outcome = Ok();
    EXPECT_EQ(Saved("Program", "LoginAs"), QString());
    EXPECT_FALSE(outcome.RestartNeeded);
    // The folder must not even be created, since the setting that names it was not accepted.
    EXPECT_FALSE(QDir(Dir.filePath(QStringLiteral("Others"))).exists());
}

TEST(OptionsRules, OutgoingPort)
{
    // Only the ports 465 and 587 are exchanged or dropped as the boxes change; another one, such
    // as 25, is the user's and stays. An address with colons of its own gets brackets before a
    // port is added, so "::1" becomes "[::1]:465" and its last part is not taken for a port.
    struct TCase {
        const char* Server;
        bool Ssl, Tls;
        const char* Expected;
    } const cases[] = {
        {"smtphost", true, false, "smtphost:465"}, {"smtphost", true, true, "smtphost:587"},
        {"smtphost:587", false, false, "smtphost"}, {"smtphost:465", true, true, "smtphost:587"},
        {"smtphost:25", true, false, "smtphost:25"}, {"smtphost", false, false, "smtphost"},
        {"", true, false, ":465"},
        {"::1", true, false, "[::1]:465"}, {"[fe80::1]:465", true, true, "[fe80::1]:587"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SetOutgoingPort(QLatin1String(c.Server), c.Ssl, c.Tls), QLatin1String(c.Expected)) << c.Server;
}

TEST(OptionsRules, PageOfCaption)
{
    // Written in small letters on purpose: case does not matter in the comparison.
    EXPECT_EQ(OptionsPageOfCaption(QStringLiteral("privacy and security")), kPrivacyPage);
    EXPECT_EQ(OptionsPageOfCaption(QStringLiteral("Checking Mail")), 0);
    EXPECT_EQ(OptionsPageOfCaption(QStringLiteral("Contacts")), kContactsPage);
    EXPECT_EQ(OptionsPageOfCaption(QStringLiteral("Pane Layout")), 0);
    // An empty caption gives 0, as "Checking Mail" does, so a result of 0 does not tell a caller
    // whether the caption was found.
    EXPECT_EQ(OptionsPageOfCaption(QString()), 0);
}
