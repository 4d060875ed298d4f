// The backup: when the exit backup is due, what a backup copies and where,
// incremental runs, refusals and Cancel.
#include "ExchangeFixture.h"

#include "foundation/CFileCopy.h"

#include <sys/stat.h>
#include <utime.h>

namespace {

class BackupTest : public ExchangeTest {
protected:
    // The base SetUp goes first, because every path written below is taken from Main.
    void SetUp() override
    {
        ExchangeTest::SetUp();
        const QString d = Main->DataFolder;
        // Each file holds its own name as content. The first four are expected in a backup;
        // events.ini and lmos.dat are here to show that they stay out.
        for (const char* name : {"sorla.ini", "accounts.ini", "filters.ini", "book.adu", "events.ini", "lmos.dat"})
            Write(d + QLatin1String(name), name);
        Write(Main->MailFolder + "In.mbx", "From a\r\n\r\nin\r\n");
        // A leftover beside the real mailbox: the listing in CopiesTheChosenPartsIntoSorlaBak
        // fails if it gets copied. Sub/Box.mbx makes the mail part go down into a subfolder.
        Write(Main->MailFolder + "In.~mbx", "old copy");
        Write(Main->MailFolder + "Sub/Box.mbx", "From b\r\n\r\nbox\r\n");
        Write(Main->AddressFolder + "Main.ini", "contact");
        Write(Main->ScriptsFolder + "run.tsc", "script");
        Write(Main->SkinsFolder + "skin.ini", "skin");
        Write(Main->CalendarFolder + "cal.dat", "calendar");
        Write(Main->NotesFolder + "note.txt", "note");
        Backup = Root() + QStringLiteral("/backups");
    }

    // Switches all parts on except, on request, the skins, so that a test can prove a part left
    // out is really missing.
    TBackupParts All(bool skins = true) const
    {
        TBackupParts parts;
        parts.fill(true);
        parts[bpSkins] = skins;
        return parts;
    }

    // Only a path under Root() at this point; SetUp does not create the folder, so a first backup
    // has to make it.
    QString Backup;
};

// One exit: the settings and the clock before it, whether a backup must run, and the counter left
// behind. With every at 0 the counter is the number of exits still to go; with 1 it is the day
// number last recorded.
struct ExitCase {
    int every, freq, counter;
    double today;
    bool due;
    int counterAfter;
    const char* why;
};

} // namespace

TEST_F(BackupTest, IncBackupCountsExitsOrDays)
{
    const double day = 46000;
    // By exits with frequency 5: a counter of 0 is due and becomes 5, the next exits count 5, 4,
    // 3, 2, 1, and the exit that finds 1 is due again. A counter of 9 with frequency 3 is first
    // cut to 3, then counted to 2. By days with frequency 3: 46002 is two days on and not due,
    // 46003.5 is due and stores 46003, and 45997 is due because the distance counts in both
    // directions.
    const ExitCase cases[] = {
        {0, 5, 0, day, true, 5, "exits: the first exit backs up"},
        {0, 5, 5, day, false, 4, "exits: counts down"},
        {0, 5, 2, day, false, 1, "exits: to one"},
        {0, 5, 1, day, true, 5, "exits: the fifth backs up again"},
        {0, 3, 9, day, false, 2, "exits: a lowered frequency counts from it"},
        {1, 3, 0, day, false, int(day), "days: the first exit only records today"},
        {1, 3, int(day), day + 2, false, int(day), "days: not yet"},
        {1, 3, int(day), day + 3.5, true, int(day) + 3, "days: frequency reached"},
        {1, 3, int(day), day - 3, true, int(day) - 3, "days: the clock set back as far"},
    };
    Main->Settings.Program.AutoBackup = true;
    Main->Settings.Program.BackupDir = Backup;
    for (const ExitCase& c : cases) {
        TProgramSettings& program = Main->Settings.Program;
        program.BackupEvery = c.every;
        program.BackupFreq = c.freq;
        program.BackupCounter = c.counter;
        Clock.Wall = c.today;
        // A backup is recognised by the caption of its progress window, so a caption left from the
        // previous row would make this row look due.
        Dialogs.Captions.clear();
        QString error;
        // The result is true whether or not a backup was due, so it cannot tell the two apart; the
        // captions and the counter do that.
        EXPECT_TRUE(Controller.IncBackup(&error)) << c.why;
        EXPECT_EQ(!Dialogs.Captions.isEmpty(), c.due) << c.why;
        EXPECT_EQ(program.BackupCounter, c.counterAfter) << c.why;
    }
    Main->Settings.Program.AutoBackup = false;
    // BackupEvery is still 1 and the clock still 45997 from the last row, so a counter of 1 lies
    // 45996 days back. A backup would be due if AutoBackup were on.
    Main->Settings.Program.BackupCounter = 1;
    Dialogs.Captions.clear();
    EXPECT_TRUE(Controller.IncBackup(nullptr));
    EXPECT_TRUE(Dialogs.Captions.isEmpty()) << "off: nothing";
}

// A failed exit backup is said once, in its own box, and is no unsaved data
// for the close's notice; one that could not start is left to that notice.
TEST_F(BackupTest, AFailedExitBackupIsSaidOnce)
{
    TProgramSettings& program = Main->Settings.Program;
    program.AutoBackup = true;
    program.BackupEvery = 0;
    // In the table above a counter of 0 or 1 is due, and with a frequency of 1 the counter has no
    // higher value to count down from.
    program.BackupFreq = 1;
    // A plain file where a parent folder is needed makes creating the backup folder fail whatever
    // rights the test runs with.
    Write(Root() + "/file", "x");
    program.BackupDir = Root() + "/file/below";
    QString error;
    // True and an empty error although the backup failed: the user has already seen the box, and a
    // text here would be shown a second time by the close.
    EXPECT_TRUE(Controller.IncBackup(&error));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(Messages(), QStringList{"Could not create backup directory!\n(" + Root() + "/file/below)"});

    program.BackupDir = Backup;
    Dialogs.WindowOpen = true;
    EXPECT_FALSE(Controller.IncBackup(&error)) << "another copy runs";
    Dialogs.WindowOpen = false;
    // The opposite split: the result is false, the reason goes to the caller, and the number of
    // boxes stays at the one from the first failure.
    EXPECT_TRUE(error.contains(QStringLiteral("another backup or restore is running"))) << qPrintable(error);
    EXPECT_EQ(Messages().size(), 1) << "no box of its own";
}

TEST_F(BackupTest, CopiesTheChosenPartsIntoSorlaBak)
{
    ASSERT_TRUE(Controller.PerformBackup(Backup, All(false), true));
    EXPECT_EQ(Dialogs.Captions, QStringList{QStringLiteral("Backup Progress")});
    // Files() gives sorted paths relative to the folder, with capitals before small letters, which
    // is why Scripts comes before accounts.ini.
    EXPECT_EQ(Files(Backup), (QStringList{
                                 "Sorla.bak/Address/Main.ini", "Sorla.bak/Calendar/cal.dat", "Sorla.bak/Mail/In.mbx",
                                 "Sorla.bak/Mail/Sub/Box.mbx", "Sorla.bak/Notes/note.txt", "Sorla.bak/Scripts/run.tsc",
                                 "Sorla.bak/accounts.ini", "Sorla.bak/book.adu", "Sorla.bak/filters.ini",
                                 "Sorla.bak/sorla.ini",
                             }))
        << "no skins, no .~mbx, no events.ini, no other files";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Backup + "/Sorla.bak").constData(), &st), 0);
    // Folder and files are open to their owner alone, since accounts and mail are among the
    // copies. The mask 0777 drops the file type bits that stat puts in the same field.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(Backup + "/Sorla.bak/Mail/In.mbx").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A folder already named so is used as it is.
    const QString named = Root() + QStringLiteral("/other/my.SORLA.BAK");
    Dialogs.WindowOpen = false;
    // The empty braces start every part at false, so that scripts are the single part chosen.
    TBackupParts scripts{};
    scripts[bpScripts] = true;
    ASSERT_TRUE(Controller.PerformBackup(named, scripts, true));
    // The name matches Sorla.bak apart from its case, so the part lies directly in it and no
    // second Sorla.bak level is added.
    EXPECT_EQ(Files(named), QStringList{QStringLiteral("Scripts/run.tsc")});
}

TEST_F(BackupTest, ASecondRunCopiesOnlyWhatChanged)
{
    ASSERT_TRUE(Controller.PerformBackup(Backup, All(), true));
    const QString copy = Backup + QStringLiteral("/Sorla.bak/Mail/In.mbx");
    // Later runs compare time and size to decide what to skip, so a copy stamped with its own
    // writing time would be copied again on each run.
    EXPECT_TRUE(FileCopy::SameTimeAndSize(Main->MailFolder + "In.mbx", copy)) << "the copy keeps the time";
    const auto inode = [](const QString& path) {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_ino;
    };
    // Content and time would look the same after a needless second copy. The inode tells them
    // apart, as a file put in place by renaming a fresh temporary has a new one.
    const ino_t before = inode(copy);
    ASSERT_TRUE(Controller.PerformBackup(Backup, All(), true));
    EXPECT_EQ(inode(copy), before) << "an unchanged mailbox is not copied again";
    // Same size, older time (as a restored file has): copied again.
    const QString box = Main->MailFolder + "Sub/Box.mbx";
    // Both texts are 15 bytes long, so the size alone does not show the change.
    Write(box, "From c\r\n\r\nxyz\r\n");
    // Access and modification time, in seconds since 1970, set far before the copy's. A test for
    // newer sources would skip this file; any difference in time has to count.
    const utimbuf old{1000000, 1000000};
    ::utime(QFile::encodeName(box).constData(), &old);
    ASSERT_TRUE(Controller.PerformBackup(Backup, All(), true));
    QFile copied(Backup + QStringLiteral("/Sorla.bak/Mail/Sub/Box.mbx"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("From c\r\n\r\nxyz\r\n"));
}

// A backup killed while it copies leaves temporary copies beside their
// targets; the next backup removes them (the older naming too) and keeps
// everything else.
TEST_F(BackupTest, TheTemporariesOfAKilledBackupGoWithTheNext)
{
    ASSERT_TRUE(Controller.PerformBackup(Backup, All(), true));
    const QStringList whole = Files(Backup);
    const QString bak = Backup + QStringLiteral("/Sorla.bak/");
    // Changed sources make both files due for copying again, so the next run must replace them as
    // well as tidy up.
    Write(Main->MailFolder + "In.mbx", QByteArray(64 * 1024, 'm'));
    Write(Main->DataFolder + "sorla.ini", QByteArray(64 * 1024, 's'));
    // One temporary lands in the mail folder and one at the top of Sorla.bak, so tidying has to
    // reach both levels.
    ASSERT_TRUE(KilledCopy(Main->MailFolder + "In.mbx", bak + "Mail/In.mbx"));
    ASSERT_TRUE(KilledCopy(Main->DataFolder + "sorla.ini", bak + "sorla.ini"));
    // The older naming: the target's name and six characters.
    Write(bak + "Mail/Sub/Box.mbx.Ab12Cd", "cut");
    // A file of the user's whose name looks alike stays.
    Write(Main->MailFolder + "Sub/notes.backup", "mine");
    // The extra 1 stands for Box.mbx.Ab12Cd written by hand above; anything beyond it comes from
    // the killed copies. notes.backup is still only in the mail folder.
    ASSERT_GT(Files(Backup).size(), whole.size() + 1) << "the killed copies left their temporaries";

    ASSERT_TRUE(Controller.PerformBackup(Backup, All(), true));
    QStringList expected = whole;
    // Its ending is a dot and six letters, just like the older temporaries, so a cleanup going by
    // the shape of the name alone would remove it.
    expected << "Sorla.bak/Mail/Sub/notes.backup";
    expected.sort();
    EXPECT_EQ(Files(Backup), expected);
    QFile in(bak + "Mail/In.mbx");
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray(64 * 1024, 'm'));
}

// Mail filed while the backup copies (a check running beside it) is in the
// backup once it ends, though its mailbox file was copied before.
TEST_F(BackupTest, MailFiledDuringTheBackupIsInIt)
{
    const QString in = Main->MailFolder + "In.mbx";
    bool filed = false;
    // Files mail at the moment the backup reports Sub/Box.mbx, and once only, thanks to the flag.
    // A failed ASSERT in here leaves just the lambda, with filed still false, which the check
    // after the run then catches.
    Dialogs.OnFile = [&](const QString& path) {
        if (filed || !path.endsWith(QStringLiteral("Sub/Box.mbx")))
            return;
        QFile file(in);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("From late\r\n\r\nfiled while the backup ran\r\n");
        filed = true;
    };
    ASSERT_TRUE(Controller.PerformBackup(Backup, All(), true));
    ASSERT_TRUE(filed);
    QFile source(in), copy(Backup + QStringLiteral("/Sorla.bak/Mail/In.mbx"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), source.readAll());
}

TEST_F(BackupTest, RefusalsAndFailuresAreSaid)
{
    EXPECT_FALSE(Controller.PerformBackup(QString(), All(), true));
    // The target lies inside the mail folder, so the backup would take in its own copies. The
    // refusal has to come before Sorla.bak is created, as the next check shows.
    EXPECT_FALSE(Controller.PerformBackup(Main->MailFolder + "Sub", All(), true));
    EXPECT_FALSE(QFileInfo::exists(Main->MailFolder + "Sub/Sorla.bak"));
    Write(Root() + "/file", "x");
    EXPECT_FALSE(Controller.PerformBackup(Root() + "/file/below", All(), true));
    EXPECT_EQ(Messages(), (QStringList{
                              "Cannot perform backup, directory not set!\nPlease go to Options to set the directory.",
                              "Cannot back up into a folder that is being backed up.",
                              "Could not create backup directory!\n(" + Root() + "/file/below)",
                          }));
    Dialogs.WindowOpen = true;
    EXPECT_FALSE(Controller.PerformBackup(Backup, All(), true)) << "another copy runs";
    Dialogs.WindowOpen = false;

    // An unreadable file: the backup says it failed.
    ::chmod(QFile::encodeName(Main->ScriptsFolder + "run.tsc").constData(), 0);
    // Root can read a file whatever its mode, so the failure can be provoked only for other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(Controller.PerformBackup(Backup, All(), true));
        EXPECT_TRUE(Messages().last().startsWith("Backup failed, please check available space at\n"));
    }
}

TEST_F(BackupTest, LinksAreNotFollowedAndCancelLeavesNoCutFile)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), Main->ScriptsFolder + "etc"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), Main->ScriptsFolder + "host"));
    Dialogs.CancelAfter = 2;
    // A cancelled backup still returns true: Cancel is the user's choice and not a failure.
    EXPECT_TRUE(Controller.PerformBackup(Backup, All(), true));
    const QStringList files = Files(Backup);
    EXPECT_EQ(files.size(), 2 + 4) << files.join(u' ').toStdString();
    // A temporary is known by six characters after the last dot; the real names in this fixture
    // all end in three.
    for (const QString& file : files)
        EXPECT_FALSE(file.contains(u'.') && file.section(u'.', -1).size() == 6) << "temporary left: " << file.toStdString();
    // Turns Cancel off. The full run is needed because after a cancelled one a missing link could
    // simply mean that the scripts were not reached.
    Dialogs.CancelAfter = -1;
    ASSERT_TRUE(Controller.PerformBackup(Backup, All(), true));
    EXPECT_FALSE(QFileInfo::exists(Backup + "/Sorla.bak/Scripts/etc"));
    EXPECT_FALSE(QFileInfo::exists(Backup + "/Sorla.bak/Scripts/host"));
}

TEST_F(BackupTest, TheBackupCommandKeepsTheChoice)
{
    Main->Settings.Program.BackupDir = QStringLiteral("/old");
    Main->Settings.Program.BackupSections = QStringLiteral("0111");
    // Plays the user: the window arrives filled from the settings, and the answer changes it in
    // place.
    Dialogs.BackupAnswer = [this](TBackupAsk& ask) {
        ask.Folder = Backup;
        ask.Checked = QStringLiteral("00000100000");
        ask.Boxes = {};
        ask.Boxes[bpScripts] = true;
    };
    Controller.BackupMailboxes1Click();
    ASSERT_EQ(Dialogs.BackupAsks.size(), 1);
    EXPECT_EQ(Dialogs.BackupAsks[0].Folder, QStringLiteral("/old"));
    EXPECT_EQ(Dialogs.BackupAsks[0].Checked, QStringLiteral("0111"));
    EXPECT_EQ(Main->Settings.Program.BackupDir, Backup);
    EXPECT_EQ(Main->Settings.Program.BackupSections, QStringLiteral("00000100000"));
    // Boxes decides what is copied, while the Checked text is stored as it was given.
    EXPECT_EQ(Files(Backup), QStringList{QStringLiteral("Sorla.bak/Scripts/run.tsc")});
    ASSERT_FALSE(Ui.Base.Log.isEmpty());
    EXPECT_EQ(Ui.Base.Log.last().Text, QStringLiteral("The backup is finished.")) << "the user is told it ended";
}
