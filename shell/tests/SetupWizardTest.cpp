// The first-run wizard's model: guesses, typed fields, pages and exclusions,
// and what closing it writes, on a real first run of the controller.
#include "shell/tests/support/ControllerTestSupport.h"
#include "ShellTestSupport.h"

#include "foundation/CIniFile32.h"
#include "mail/model/CAccounts.h"
#include "shell/CMainSettings.h"
#include "shell/CSetupWizardModel.h"

#include <QLocale>

TEST(SetupWizardModel, GuessesFromTheAddressUnlessTyped)
{
    struct TRow {
        const char* Email;
        const char* User;
        const char* Server;
    };
    // The address is split at its first @: a@b@c gives the user a and the server mail.b@c. With
    // nothing before the @, or no @ at all, all three guesses stay empty, the server included.
    const TRow rows[] = {
        {"tom@example.org", "tom", "mail.example.org"},
        {"@example.org", "", ""},
        {"a@b@c", "a", "mail.b@c"},
        {"plain", "", ""},
    };
    for (const TRow& row : rows) {
        TSetupWizardModel model;
        model.EditEmailChange(QString::fromLatin1(row.Email));
        EXPECT_EQ(model.IncomingUser(), QString::fromLatin1(row.User)) << row.Email;
        EXPECT_EQ(model.IncomingServer(), QString::fromLatin1(row.Server)) << row.Email;
        EXPECT_EQ(model.SmtpServer(), QString::fromLatin1(row.Server)) << row.Email;
    }
    // Typed or guessed is remembered for each field on its own. Setting the SMTP server pins that
    // one field, while the user and the incoming server are guessed again from the second address.
    TSetupWizardModel model;
    model.EditEmailChange(QStringLiteral("tom@example.org"));
    model.SetSmtpServer(QStringLiteral("smtp.isp.example"));
    model.EditEmailChange(QStringLiteral("anna@example.net"));
    EXPECT_EQ(model.IncomingUser(), QStringLiteral("anna")) << "a guessed field follows the address";
    EXPECT_EQ(model.IncomingServer(), QStringLiteral("mail.example.net"));
    EXPECT_EQ(model.SmtpServer(), QStringLiteral("smtp.isp.example")) << "a typed field stays";
}

TEST(SetupWizardModel, PagesExclusionsAndTheUpgradeLink)
{
    TSetupWizardModel model;
    EXPECT_EQ(model.Caption(), QStringLiteral("Welcome to Sorla"));
    EXPECT_EQ(model.ThankYou(), QStringLiteral("Thank you for installing Sorla!"));
    EXPECT_TRUE(model.UpgradeHtml().contains(QLatin1String("<a href=\"upgrade\">proceed here</a>.")));
    EXPECT_FALSE(model.CanGoBack());
    // Two steps forward from the first page reach Tab2, the last one, and one step back lands on
    // Tab1a between them. CanGoBack and CanGoNext turn false at the two ends.
    model.BtnNextClick();
    model.BtnNextClick();
    EXPECT_EQ(model.Page(), TSetupWizardModel::Tab2) << "the third page is reachable";
    EXPECT_FALSE(model.CanGoNext());
    model.BtnBackClick();
    EXPECT_EQ(model.Page(), TSetupWizardModel::Tab1a);

    // Importing from another installation and the single import wizards exclude each other, and
    // the latest choice wins. Ticking the other installation clears the calendar import, and
    // ticking mailboxes then clears the other installation.
    model.SetImportWizard(TSetupWizardModel::ImportCalendar, true);
    model.SetImportOtherInstallation(true);
    EXPECT_FALSE(model.ImportWizard(TSetupWizardModel::ImportCalendar));
    model.SetImportWizard(TSetupWizardModel::ImportMailboxes, true);
    EXPECT_FALSE(model.ImportOtherInstallation());
    // The return value tells whether the link was recognised. The name is compared without regard
    // to case, so UPGRADE works like the href upgrade, and it makes the same choice as ticking the
    // other installation: the mailbox import is cleared again.
    EXPECT_FALSE(model.LabelUpgradeLinkClick(QStringLiteral("help")));
    EXPECT_TRUE(model.LabelUpgradeLinkClick(QStringLiteral("UPGRADE")));
    EXPECT_TRUE(model.ImportOtherInstallation());
    EXPECT_FALSE(model.ImportWizard(TSetupWizardModel::ImportMailboxes));
}

// Runs the wizard with the C locale as the process-wide default, so that month names in written
// dates, such as 3 Mar 2026, do not depend on the machine. The default outlives a single test, so
// the previous one is kept and put back in TearDown, before the base class cleans up.
class SetupWizard : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        FSavedLocale = QLocale();
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override
    {
        QLocale::setDefault(FSavedLocale);
        ControllerTest::TearDown();
    }

private:
    QLocale FSavedLocale;
};

TEST_F(SetupWizard, PrefilledFromAnEarlierAccountsFile)
{
    // The user and the incoming server have values here and SMTP is present but empty. That
    // difference decides which fields count as typed once the wizard has been filled in.
    Write(DataFolder() + QStringLiteral("accounts.sam"),
          "[My Account]\r\nName=Tom\r\nEmail=tom@example.org\r\nPOPUser=tommy\r\nPOPServer=pop.example.org\r\n"
          "SMTP=\r\nLeaveMail=1\r\nIMAP=1\r\n");
    // The expectations sit in a callback, so a wizard that never opened would pass them all
    // unnoticed; checked proves that the callback ran.
    bool checked = false;
    Ui.OnWizard = [&](TSetupWizardModel& model) {
        checked = true;
        EXPECT_EQ(model.FullName(), QStringLiteral("Tom"));
        EXPECT_EQ(model.IncomingUser(), QStringLiteral("tommy"));
        EXPECT_TRUE(model.Imap);
        EXPECT_TRUE(model.LeaveOnServer);
        EXPECT_TRUE(model.UserTyped());
        EXPECT_FALSE(model.SmtpTyped());
        // A changed address must leave the values from the file alone. Only the SMTP server, empty
        // in the file and so not typed, follows it to mail.example.net.
        model.EditEmailChange(QStringLiteral("tom@example.net"));
        EXPECT_EQ(model.IncomingUser(), QStringLiteral("tommy"));
        EXPECT_EQ(model.IncomingServer(), QStringLiteral("pop.example.org"));
        EXPECT_EQ(model.SmtpServer(), QStringLiteral("mail.example.net"));
    };
    EXPECT_EQ(Run({"/q"}), 0);
    EXPECT_TRUE(checked);
}

// The wizard's default server is in the settings file while the program
// still runs: a kill before the exit loses nothing the wizard asked for.
TEST_F(SetupWizard, TheDefaultServerIsWrittenBeforeTheExit)
{
    Ui.OnWizard = [](TSetupWizardModel& model) {
        model.SetFullName(QStringLiteral("Tom Jones"));
        model.EditEmailChange(QStringLiteral("tom@example.org"));
        model.JunkFilter = true;
    };
    QString smtp;
    bool junk = false;
    // The callback looks at the settings file while the main form still exists, through a fresh
    // ini object that reads what is on disk. The fallbacks are an empty text and false, so a key
    // not yet written fails the checks after the run.
    EXPECT_EQ(Run({}, [&](TFrmMain&) {
                  const TIniFile32 ini(DataFolder() + QStringLiteral("sorla.ini"));
                  smtp = ini.ReadString(QStringLiteral("Mail"), QStringLiteral("SMTP"), {});
                  junk = ini.ReadBool(QStringLiteral("Program"), QStringLiteral("JunkFilterEnabled"), false);
              }),
              0);
    EXPECT_EQ(smtp, QStringLiteral("mail.example.org"));
    EXPECT_TRUE(junk);
}

TEST_F(SetupWizard, ClosingWritesTheFirstSettings)
{
    // Finish is called directly here, without the controller, on a folder of its own. The target
    // carries each path it writes to, and the folder paths end in a slash because file names are
    // simply appended.
    const QString data = Root() + QStringLiteral("/wizard/");
    QDir().mkpath(data);
    TtwAccounts accounts(data + QStringLiteral("accounts.ini"));
    TMainSettings settings;
    TRecordingShellServices scripts;
    // A fixed moment makes the planner event's number and its dates predictable.
    const TDateTime now = DateTimeUtil::EncodeDateTime(2026, 3, 2, 10, 30, 0);
    const TWizardTarget target{accounts,
                               settings,
                               scripts,
                               data,
                               data + QStringLiteral("Signatures/"),
                               data + QStringLiteral("Scripts/"),
                               data + QStringLiteral("Calendar/"),
                               data + QStringLiteral("sorla.ini"),
                               now};
    TSetupWizardModel model;
    model.SetFullName(QStringLiteral("Tom Jones"));
    model.EditEmailChange(QStringLiteral("tom@example.org"));
    model.SetIncomingPassword(QStringLiteral("secret"));
    model.Imap = true;
    model.JunkFilter = true;
    QString error;
    const TWizardResult result = model.Finish(target, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_FALSE(result.ImportTavoData);

    TIniFile32 saved(data + QStringLiteral("accounts.ini"));
    const QString s = QStringLiteral("My Account");
    EXPECT_EQ(saved.ReadString(s, QStringLiteral("Name"), {}), QStringLiteral("Tom Jones"));
    EXPECT_EQ(saved.ReadString(s, QStringLiteral("Email"), {}), QStringLiteral("tom@example.org"));
    EXPECT_EQ(saved.ReadString(s, QStringLiteral("POPUser"), {}), QStringLiteral("tom"));
    EXPECT_EQ(saved.ReadString(s, QStringLiteral("POPServer"), {}), QStringLiteral("mail.example.org"));
    EXPECT_EQ(saved.ReadString(s, QStringLiteral("SMTP"), {}), QStringLiteral("mail.example.org"));
    EXPECT_TRUE(saved.ReadBool(s, QStringLiteral("IMAP"), false));
    // The test never sets LeaveOnServer, yet the account is written to leave mail on the server.
    // For the days, the fallback -1 tells a stored 0 from a missing key.
    EXPECT_TRUE(saved.ReadBool(s, QStringLiteral("LeaveMail"), false));
    EXPECT_EQ(saved.ReadInteger(s, QStringLiteral("LeaveMailDays"), -1), 0);
    // The server goes to two places: the account's own section and the program-wide settings
    // object, which is changed in memory.
    EXPECT_EQ(settings.Mail.SMTP, QStringLiteral("mail.example.org"));
    EXPECT_TRUE(settings.Program.JunkFilterEnabled);
    EXPECT_TRUE(settings.Program.ShowAccountsOnline);

    TIniFile32 ini(data + QStringLiteral("sorla.ini"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Scripts"), QStringLiteral("Button1Script"), {}),
              QStringLiteral("About Tavo Script"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Scripts"), QStringLiteral("Button1Desc"), {}),
              QStringLiteral("What are these buttons?"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Scripts"), QStringLiteral("Button2Desc"), {}),
              QStringLiteral("Run Calculator"));
    // The fallback x would come back if the key were missing, so this demands that Button0Script
    // is written, with no script in it.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Scripts"), QStringLiteral("Button0Script"), QStringLiteral("x")), QString());

    // The placeholders are stored as they are; closing the wizard does not fill in the name,
    // address or date.
    EXPECT_EQ(ReadAll(data + QStringLiteral("Signatures/Default.txt")),
              QByteArray("-- \r\n%fullname%, %email% on %date%\r\n"));
    EXPECT_EQ(ReadAll(data + QStringLiteral("Scripts/install.log")),
              (data + QStringLiteral("Scripts/About Tavo Script.tvs\r\n")).toUtf8());
    // The number is the day count times 100000, cut to a whole number. Counted in the Delphi
    // manner from 30 December 1899, the moment is 46083.4375 and gives 4608343750. That is more
    // than 32 bits can hold, which the next check pins down, so the arithmetic has to stay in 64
    // bits.
    const QByteArray id = "10000-" + QByteArray::number(qint64(now * 100000));
    EXPECT_GT(qint64(now * 100000), qint64(1) << 32);
    // The sample event starts the day after now and ends one day later: 2 March gives 3 and 4
    // March. The same id serves in the section name, behind 9000-, and as EventID.
    EXPECT_EQ(ReadAll(data + QStringLiteral("Calendar/Planner.ini")),
              "[9000-" + id + "]\r\nEventID=" + id +
                  "\r\nDescription=Try Sorla's Planner\r\nStartDate=3 Mar 2026\r\nEndDate=4 Mar 2026\r\n"
                  "EventTypeIndex=3\r\n");

    // Closed again: the samples are in place and stay as they are.
    const QByteArray log = ReadAll(data + QStringLiteral("Scripts/install.log"));
    // The file now holds a button of the user's own. The second Finish must keep it byte for byte,
    // and clearing the recorded calls makes the count below cover that second closing alone.
    ShellTest::WriteFile(data + QStringLiteral("sorla.ini"), "[Scripts]\r\nButton1Script=Mine\r\n");
    scripts.Calls.clear();
    model.Finish(target, &error);
    EXPECT_EQ(scripts.Count(QStringLiteral("SaveBuiltIn")), 0);
    EXPECT_EQ(ReadAll(data + QStringLiteral("Scripts/install.log")), log);
    EXPECT_EQ(ReadAll(data + QStringLiteral("sorla.ini")), QByteArray("[Scripts]\r\nButton1Script=Mine\r\n"));
}

TEST_F(SetupWizard, TheScriptButtonsSurviveTheSaveAtTheEnd)
{
    Ui.OnWizard = [](TSetupWizardModel& model) { model.EditEmailChange(QStringLiteral("tom@example.org")); };
    EXPECT_EQ(Run({"/q"}), 0);
    TIniFile32 settings(DataFolder() + QStringLiteral("sorla.ini"));
    // The same file receives the wizard's script buttons and the settings saved by the controller.
    // Finding both Button3Script and the SMTP server after the run shows that neither write
    // dropped the other's keys.
    EXPECT_EQ(settings.ReadString(QStringLiteral("Scripts"), QStringLiteral("Button3Script"), {}),
              QStringLiteral("Display Raw Message"));
    EXPECT_EQ(settings.ReadString(QStringLiteral("Mail"), QStringLiteral("SMTP"), {}), QStringLiteral("mail.example.org"));
}

TEST_F(SetupWizard, ClosedEmptyMakesNoAccountAndUpgradeOnlyAsksForTheImport)
{
    EXPECT_EQ(Run({"/q"}), 0);
    TIniFile32 accounts(DataFolder() + QStringLiteral("accounts.ini"));
    QStringList sections;
    accounts.ReadSections(sections);
    EXPECT_TRUE(sections.isEmpty());

    // Removing the data folder makes the next run a first run again, so the wizard opens a second
    // time. The recorded calls are cleared so that the counts belong to this run.
    QDir(DataFolder()).removeRecursively();
    Services.Calls.clear();
    Ui.OnWizard = [](TSetupWizardModel& model) {
        model.SetFullName(QStringLiteral("Tom"));
        // Choosing the upgrade wins over the name typed just before: the import is asked for once,
        // and neither the built-in scripts nor the sample signature are written.
        model.LabelUpgradeLinkClick(QStringLiteral("upgrade"));
    };
    EXPECT_EQ(Run({"/q"}), 0);
    EXPECT_EQ(Services.Count(QStringLiteral("ImportTavoData")), 1);
    EXPECT_EQ(Services.Count(QStringLiteral("SaveBuiltIn")), 0);
    EXPECT_FALSE(Exists(DataFolder() + QStringLiteral("Signatures/Default.txt")));
}

// The import windows after the first run's wizard ask the user, as the
// wizard did: no splash lies over them.
TEST_F(SetupWizard, TheImportWizardIsNotCoveredByTheSplash)
{
    QString splashAtImport;
    // Called for each recorded service call, this takes its snapshot at the moment the import
    // wizard is asked for. It walks the log from the start, so the last show or hide before that
    // moment remains. Looking after the run would also see later splash changes.
    Services.OnAction = [&](const QString& call) {
        if (call != QLatin1String("ShowImportWizard"))
            return;
        for (const TRecordingPrompts::Entry& entry : Ui.Base.Log)
            if (entry.What == QLatin1String("splash") && (entry.Text == u"show" || entry.Text == u"hide"))
                splashAtImport = entry.Text;
    };
    Ui.OnWizard = [](TSetupWizardModel& model) { model.SetFullName(QStringLiteral("Tom")); };
    EXPECT_EQ(Run({"/q"}), 0);
    EXPECT_EQ(Services.Count(QStringLiteral("ShowImportWizard")), 1);
    EXPECT_EQ(splashAtImport, QStringLiteral("hide"));
}
