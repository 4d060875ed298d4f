// The restore: where the backup is found, what reaches the data folder and
// when, the old installation's settings, path rewriting, bad input.
#include "ExchangeFixture.h"

#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CStagedRestore.h"

#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs restores from a backup folder into a live data folder, with both sides filled under the
// test's root. The files carry texts such as "live in" and "restored in", so reading one back
// tells which side won. Most tests hand the parts to PerformRestore and then call
// FinishStagedRestore, which does the work of the next program start; one goes through the menu
// handler and its dialogs instead. What a restore must leave alone is checked by reading files,
// comparing name lists or comparing whole trees with diff.
class RestoreTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, because Main and its folders are used right after it.
        ExchangeTest::SetUp();
        const QString d = Main->DataFolder;
        Write(d + "sorla.ini", "[Program]\r\nBackupDir=/b\r\n");
        Write(d + "filters.ini", "live filters");
        Write(Main->MailFolder + "In.mbx", "live in");
        // Keep.mbx has no counterpart in the backup, so it shows whether a restored folder
        // replaces the live one or is laid over it.
        Write(Main->MailFolder + "Keep.mbx", "live keep");
        Write(Main->ScriptsFolder + "run.tsc", "live script");
        // Backup names the folder above Sorla.bak, not Sorla.bak itself, so a restore from it also
        // depends on RestoreSource finding the folder below.
        Backup = Root() + QStringLiteral("/backup/");
        const QString b = Backup + "Sorla.bak/";
        Write(b + "sorla.ini", "[Program]\r\nBackupDir=/restored\r\n");
        Write(b + "filters.ini", "restored filters");
        Write(b + "Mail/In.mbx", "restored in");
        Write(b + "Scripts/run.tsc", "restored script");
    }

    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    static TBackupParts Parts(std::initializer_list<TBackupPart> chosen)
    {
        // The empty braces clear the whole set first; a part that is not listed is therefore off,
        // not undefined.
        TBackupParts parts{};
        for (TBackupPart part : chosen)
            parts[part] = true;
        return parts;
    }
    // diff -r's verdict: empty when the trees are equal.
    static QString Diff(const QString& a, const QString& b)
    {
        QProcess diff;
        // The debug log tells of the failure; it is no part of the data.
        diff.start(QStringLiteral("diff"), {QStringLiteral("-r"), QStringLiteral("-x"), QStringLiteral("DebugLog.txt"), a, b});
        diff.waitForFinished(30000);
        return QString::fromUtf8(diff.readAllStandardOutput());
    }
    void CopyTree(const QString& from, const QString& to)
    {
        QProcess cp;
        // With cp -a the target becomes the copy itself when it does not exist yet, but an
        // existing folder would receive the copy inside it. Each call therefore needs a new target
        // name.
        cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), from, to});
        ASSERT_TRUE(cp.waitForFinished(30000));
    }

    QString Backup;
};

} // namespace

TEST_F(RestoreTest, TheBackupFolderIsFoundBelowTheChosenOne)
{
    Write(Root() + "/old/Tavomail.bak/x", "x");
    Write(Root() + "/both/Sorla.bak/x", "x");
    Write(Root() + "/both/Tavomail.bak/x", "x");
    struct Case {
        QString chosen, found;
        const char* why;
    };
    const Case cases[] = {
        {Root() + "/old", Root() + "/old/Tavomail.bak/", "the predecessor's folder when Sorla.bak is missing"},
        {Root() + "/both/", Root() + "/both/Sorla.bak/", "Sorla.bak first"},
        {Root() + "/both/sorla.BAK", Root() + "/both/sorla.BAK/", "a folder named so is used as it is"},
        {Root() + "/none", Root() + "/none/", "neither: the folder itself"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TExchangeController::RestoreSource(c.chosen), c.found) << c.why;
    // A trailing separator stays part of the result, and both kinds of slash are understood:
    // "C:\Data\Sorla.bak\" gives "Sorla.bak\", while "/a/b" gives "b".
    EXPECT_EQ(TExchangeController::ExtractLastDir("C:\\Data\\Sorla.bak\\"), "Sorla.bak\\");
    EXPECT_EQ(TExchangeController::ExtractLastDir("/a/b"), "b");
}

TEST_F(RestoreTest, PathsOfAnotherInstallationAreRewritten)
{
    const QStringList lines = {
        "SigPath=C:\\Old\\Signatures\\",
        "Both=c:\\old\\a;C:\\OLD\\b",
        "backupDIR=C:\\Old\\Backup",
        "Other=D:\\Elsewhere",
    };
    // The old root is found in any case and more than once in a line, as the "Both" line shows.
    // Nothing but the root is replaced, so the backslash at the end of "Signatures\" stays. The
    // backup folder's key is also matched in any case, but its value is emptied instead of
    // rewritten, and the key comes out as "BackupDir".
    EXPECT_EQ(TExchangeController::RewriteSettingsPaths(lines, "C:\\Old\\", "/home/u/Sorla/"),
              (QStringList{"SigPath=/home/u/Sorla/Signatures\\", "Both=/home/u/Sorla/a;/home/u/Sorla/b", "BackupDir=",
                           "Other=D:\\Elsewhere"}));
}

TEST_F(RestoreTest, RestartPartsWaitForTheNextStartAndWinOverTheCloseSaves)
{
    const QString d = Main->DataFolder;
    // Scripts are left out of the chosen parts, although the backup has them; the last check of
    // this test relies on that.
    ASSERT_TRUE(Controller.PerformRestore(Backup, Parts({bpSettings, bpFilters, bpMail}), false));
    EXPECT_EQ(Dialogs.Captions, QStringList{QStringLiteral("Restore Progress")});
    EXPECT_EQ(Read(d + "filters.ini"), "live filters") << "not before the next start";
    // S4's close: the program writes its filters and mailboxes over the live files.
    ASSERT_TRUE(ReplaceFile(d + "filters.ini", "saved at close"));
    ASSERT_TRUE(ReplaceFile(Main->MailFolder + "In.mbx", "saved at close"));
    QString error;
    // The finisher runs after the close has written its own versions. The staged files must
    // survive those writes and then replace them, or the restore would be lost at the restart it
    // waits for.
    ASSERT_TRUE(FinishStagedRestore(d, &error)) << error.toStdString();
    EXPECT_EQ(Read(d + "filters.ini"), "restored filters");
    EXPECT_EQ(Read(d + "sorla.ini"), "[Program]\r\nBackupDir=/restored\r\n");
    EXPECT_EQ(Read(Main->MailFolder + "In.mbx"), "restored in");
    EXPECT_EQ(Read(Main->MailFolder + "Keep.mbx"), "live keep") << "what the backup lacks stays";
    EXPECT_EQ(Read(Main->ScriptsFolder + "run.tsc"), "live script") << "not chosen";
}

// A backup killed while it copied left temporaries in the backup folder: the
// restore brings none of them into the data folder.
TEST_F(RestoreTest, TheTemporariesOfAKilledBackupStayOutOfTheDataFolder)
{
    const QString b = Backup + "Sorla.bak/";
    // The names are taken before the restore. Both backup folders hold just names that the live
    // ones have too, so an equal list afterwards means that nothing was added.
    const QStringList mail = Files(Main->MailFolder), scripts = Files(Main->ScriptsFolder);
    Write(Root() + "/big.mbx", QByteArray(64 * 1024, 'b'));
    // Two of the three killed copies aim at files the backup already has, one at a name it lacks.
    // A leftover thus lies once beside a finished file of its name and once without one.
    ASSERT_TRUE(KilledCopy(Root() + "/big.mbx", b + "Mail/In.mbx"));
    ASSERT_TRUE(KilledCopy(Root() + "/big.mbx", b + "Mail/Big.mbx"));
    ASSERT_TRUE(KilledCopy(Root() + "/big.mbx", b + "Scripts/run.tsc"));
    // SetUp wrote 4 files into the backup and each of the 3 killed copies left one more, which
    // makes 7. Without this check the test could pass with no temporaries present at all.
    ASSERT_EQ(Files(b).size(), 7) << Files(b).join(u' ').toStdString();
    ASSERT_TRUE(Controller.PerformRestore(Backup, Parts({bpMail, bpScripts}), false));
    QString error;
    ASSERT_TRUE(FinishStagedRestore(Main->DataFolder, &error)) << error.toStdString();
    EXPECT_EQ(Files(Main->MailFolder), mail);
    EXPECT_EQ(Read(Main->MailFolder + "In.mbx"), "restored in");
    EXPECT_EQ(Files(Main->ScriptsFolder), scripts);
}

TEST_F(RestoreTest, ScriptsOnlyApplyAtOnceWithoutRestartAndTheSettingsStayFrozen)
{
    Ui.Base.Answers = {pbYes};
    // Takes the place of the user in the restore dialog. The text put into Checked has to come
    // back as RestoreSections below, while Boxes decides what is restored.
    Dialogs.BackupAnswer = [this](TBackupAsk& ask) {
        EXPECT_EQ(ask.Guise, TBackupAsk::TGuise::Restore);
        ask.Folder = Backup;
        ask.Checked = QStringLiteral("00000100000");
        ask.Boxes = Parts({bpScripts});
    };
    Main->Settings.LoadIni();
    Controller.RestoreMailboxes1Click();
    EXPECT_EQ(Read(Main->ScriptsFolder + "run.tsc"), "restored script");
    // The plan file is what would make the next start finish a restore. Scripts were swapped in at
    // once, so none may remain.
    EXPECT_FALSE(QFileInfo::exists(TStagedRestore::PlanFile(Main->DataFolder)));
    EXPECT_TRUE(Services.Calls.filter("RestartProgram").isEmpty());
    EXPECT_EQ(Main->Settings.Program.RestoreSections, QStringLiteral("00000100000"));
    EXPECT_TRUE(Main->Settings.Frozen());
    const QByteArray before = Read(Main->DataFolder + "sorla.ini");
    Main->Settings.Program.BackupDir = QStringLiteral("/changed");
    // While the settings are frozen, SaveIni still reports success but leaves the file as it is.
    // Its result is therefore no proof that anything was written; the comparison after it is.
    EXPECT_TRUE(Main->Settings.SaveIni());
    EXPECT_EQ(Read(Main->DataFolder + "sorla.ini"), before) << "frozen for the rest of the run";
    ASSERT_FALSE(Ui.Base.Log.isEmpty());
    EXPECT_EQ(Ui.Base.Log[0].What, "ask");
    EXPECT_TRUE(Ui.Base.Log[0].Text.startsWith("Restoring will overwrite currently available data\nwith backed up data, and Sorla"));
}

TEST_F(RestoreTest, TheOldInstallationsSettingsBringTheirKeys)
{
    const QString old = Root() + "/old/Tavomail.bak/";
    Write(old + "tavo.ini", "[Mail]\r\nSMTP=smtp.example.org\r\nDefaultAccount=Home\r\n[Program]\r\nUserMbx3=Lists\r\n"
                            "Other=not copied\r\n");
    // Just the scripts are chosen, and this backup has none. The call still succeeds, and the keys
    // of tavo.ini are merged into the live sorla.ini without the settings being chosen.
    ASSERT_TRUE(Controller.PerformRestore(Root() + "/old", Parts({bpScripts}), false));
    QString error;
    ASSERT_TRUE(FinishStagedRestore(Main->DataFolder, &error));
    TIniFile32 ini(Main->DataFolder + "sorla.ini");
    EXPECT_EQ(ini.ReadString("Mail", "SMTP", ""), "smtp.example.org");
    EXPECT_EQ(ini.ReadString("Mail", "DefaultAccount", ""), "Home");
    EXPECT_EQ(ini.ReadString("Program", "UserMbx3", ""), "Lists");
    EXPECT_EQ(ini.ReadString("Program", "Other", "none"), "none");
    EXPECT_EQ(ini.ReadString("Program", "BackupDir", ""), "/b") << "the live settings keep the rest";
}

TEST_F(RestoreTest, BadSourcesChangeNothing)
{
    const QString live = Root() + "/live-copy";
    CopyTree(Main->DataFolder, live);
    // No "Mail" and no mailboxes at the top: Mail stays.
    Write(Root() + "/nomail/Sorla.bak/Scripts/x.tsc", "x");
    Write(Root() + "/nomail/Sorla.bak/Other/In.mbx", "deeper");
    // A backup without mail folders is reported by a message, yet the call returns true. The two
    // sources after it, a plain file and the data folder itself, return false.
    ASSERT_TRUE(Controller.PerformRestore(Root() + "/nomail", Parts({bpMail}), false));
    EXPECT_EQ(Messages().last(), "No mail folders found in " + Root() + "/nomail/Sorla.bak/.");
    Write(Root() + "/afile", "x");
    EXPECT_FALSE(Controller.PerformRestore(Root() + "/afile", Parts({bpMail}), false));
    EXPECT_EQ(Messages().last(), "Backup directory does not exist!\n(" + Root() + "/afile/)");
    EXPECT_FALSE(Controller.PerformRestore(Main->DataFolder, Parts({bpMail}), false));
    EXPECT_EQ(Messages().last(), "Cannot restore from the data folder itself.");
    // A file of the backup that cannot be written where the live tree has a folder.
    Write(Main->MailFolder + "Sub/Box.mbx", "live box");
    Write(Backup + "Sorla.bak/Mail/Sub", "a file");
    // The live tree has just gained Sub/Box.mbx, so the comparison at the end needs a copy taken
    // after that.
    CopyTree(Main->DataFolder, live + "-2");
    EXPECT_FALSE(Controller.PerformRestore(Backup, Parts({bpSettings, bpMail, bpScripts}), false));
    EXPECT_EQ(Messages().last(), "Restore failed, please check the available\nspace in the program directory.");
    QString error;
    // A failed restore must leave nothing for the next start: the finisher succeeds with no work
    // to do. Settings and scripts could have been written without trouble, so an unchanged tree
    // also shows that one failing part holds back the others.
    ASSERT_TRUE(FinishStagedRestore(Main->DataFolder, &error));
    EXPECT_EQ(Diff(live + "-2", Main->DataFolder), QString()) << "the data folder unchanged";
}
