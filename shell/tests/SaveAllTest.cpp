// "Planner.ini" read and written back, the databases saved step by step, and
// the cache kept to its size.
#include "shell/tests/support/LoadedControllerSupport.h"
#include "ShellTestSupport.h"

#include <QDateTime>
#include <QLocale>

namespace {

// Written by hand from the key table, in the C locale.
const QByteArray kPlanner = "[2026-10000-1]\r\n"
                            "EventID=10000-1\r\n"
                            "Description=Trip = north\r\n"
                            "StartDateInt=46083\r\n"
                            "EndDateInt=46085\r\n"
                            "StartDate=2 Mar 2026\r\n"
                            "EndDate=4 Mar 2026\r\n"
                            "EventTypeIndex=3\r\n"
                            "EventCategory=Travel\r\n"
                            "Confidential=1\r\n"
                            "Notes=Caf=C3=A9 =3D 2=0D=0Asecond line\r\n"
                            "[2027-10000-2]\r\n"
                            "EventID=10000-2\r\n"
                            "Description=\r\n"
                            "StartDateInt=46388\r\n"
                            "EndDateInt=46388\r\n"
                            "StartDate=1 Jan 2027\r\n"
                            "EndDate=1 Jan 2027\r\n"
                            "EventTypeIndex=0\r\n"
                            "EventCategory=\r\n"
                            "Confidential=0\r\n"
                            "Notes=\r\n";

// Gives each test its own empty folder and planner, and fixes the locale, since the file spells
// dates with month names such as "2 Mar 2026".
class PlannerFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the default changes, because a default-constructed QLocale is a copy of the
        // current default.
        FSavedLocale = QLocale();
        QLocale::setDefault(QLocale::c());
        // A fatal failure here skips the test body, but TearDown still runs and puts the locale
        // back.
        ASSERT_TRUE(Temp.isValid());
    }
    void TearDown() override { QLocale::setDefault(FSavedLocale); }
    QString File() const { return Temp.filePath(QStringLiteral("Planner.ini")); }

    QTemporaryDir Temp;
    TPlannerEvents Planner;
    // The same day as serial number 46083 in the sample data.
    const TDateTime Today = DateTimeUtil::EncodeDate(2026, 3, 2);

private:
    QLocale FSavedLocale;
};

} // namespace

TEST_F(PlannerFile, ReadsAndWritesBackByteForByte)
{
    ShellTest::WriteFile(File(), kPlanner);
    Planner.LoadPlannerEvents(File(), Today);
    ASSERT_EQ(Planner.Items.size(), 2u);
    const TPlannerEvent& trip = *Planner.Items[0];
    EXPECT_EQ(trip.EventID, QStringLiteral("10000-1"));
    // The value itself contains an equals sign, so a line must be split at the first one only.
    EXPECT_EQ(trip.Description, QStringLiteral("Trip = north"));
    EXPECT_EQ(trip.StartDate, 46083);
    EXPECT_EQ(trip.EventTypeIndex, 3);
    EXPECT_TRUE(trip.Confidential);
    // Notes are quoted-printable: "=C3=A9" is the UTF-8 form of é, "=3D" an equals sign and
    // "=0D=0A" a line break inside the value.
    EXPECT_EQ(trip.Notes, QStringLiteral("Café = 2\r\nsecond line"));
    // Comes from Today and not from the events, one of which lies in 2027.
    EXPECT_EQ(Planner.Year, 2026);
    QString error;
    ASSERT_TRUE(Planner.SavePlannerEvents(File(), false, &error)) << error.toStdString();
    // FirstDifference gives an empty string for equal content, and otherwise the failure output
    // shows where the two part.
    EXPECT_EQ(ShellTest::FirstDifference(ShellTest::ReadFile(File()), kPlanner), QString());
}

TEST_F(PlannerFile, MissingKeysInheritAndBadDatesAreSkipped)
{
    // Section b lacks an ID and a type and takes 7 and 3 from a. Its dates are text only, and 3
    // Mar 2026 gives 46084, not a's 46083. Section c has no usable start date and is dropped, so d
    // becomes the third item.
    ShellTest::WriteFile(File(), "[a]\r\nEventID=7\r\nStartDateInt=46083\r\nEndDateInt=46083\r\nEventTypeIndex=3\r\n"
                                 "[b]\r\nStartDate=3 Mar 2026\r\nEndDate=3 Mar 2026\r\n"
                                 "[c]\r\nEventID=8\r\nStartDate=someday\r\nEndDateInt=46083\r\n"
                                 "[d]\r\nEventID=9\r\nStartDateInt=46090\r\nEndDateInt=46090\r\n");
    QStringList debug;
    Planner.OnDebug = [&](const QString& line) { debug << line; };
    Planner.LoadPlannerEvents(File(), Today);
    ASSERT_EQ(Planner.Items.size(), 3u);
    EXPECT_EQ(Planner.Items[1]->EventID, QStringLiteral("7"));
    EXPECT_EQ(Planner.Items[1]->EventTypeIndex, 3);
    EXPECT_EQ(Planner.Items[1]->StartDate, 46084);
    EXPECT_EQ(Planner.Items[2]->EventID, QStringLiteral("9"));
    EXPECT_EQ(Planner.Items[2]->EventTypeIndex, 3);
    // One line for the one skipped section; missing keys that are inherited are not reported.
    ASSERT_EQ(debug.size(), 1);
    EXPECT_TRUE(debug[0].contains(QLatin1String("[c]")));
}

TEST_F(PlannerFile, TheYearOutsideItsRangeIs2005)
{
    // Both ends of the range, 2004 and 2100, are kept, and their neighbours 2003 and 2101 fall
    // back to 2005.
    const std::pair<int, int> years[] = {{2026, 2026}, {2004, 2004}, {2100, 2100}, {2101, 2005}, {2003, 2005}};
    for (const auto& [year, shown] : years) {
        // No file was written in this test, so the year must be set even when there is nothing to
        // load.
        Planner.LoadPlannerEvents(File(), DateTimeUtil::EncodeDate(year, 6, 1));
        EXPECT_EQ(Planner.Year, shown) << year;
    }
}

TEST_F(PlannerFile, TheOldFileIsCopiedToItsBackupFirst)
{
    ShellTest::WriteFile(File(), "old");
    Planner.Items.push_back(std::make_unique<TPlannerEvent>(
        TPlannerEvent{QStringLiteral("1"), QString(), 46083, 46083, 0, QString(), false, QString()}));
    // The second argument asks for the backup, and the null error pointer must be accepted.
    ASSERT_TRUE(Planner.SavePlannerEvents(File(), true, nullptr));
    EXPECT_EQ(ShellTest::ReadFile(Temp.filePath(QStringLiteral("Planner.~ini"))), QByteArray("old"));
    // A section name joins the start year and the ID: day 46083 lies in 2026 and the ID is "1".
    EXPECT_TRUE(ShellTest::ReadFile(File()).startsWith("[2026-1]\r\n"));
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class SaveAll : public LoadedController {};

TEST_F(SaveAll, APlannerFileInTheWayFailsAloneAndIsReported)
{
    // A folder that holds something cannot be replaced by the file.
    QFile::remove(Main->CalendarFolder + QStringLiteral("Planner.ini"));
    // A folder under the file's name makes this one save step fail without help from the fake
    // services.
    QDir().mkpath(Main->CalendarFolder + QStringLiteral("Planner.ini"));
    ShellTest::WriteFile(Main->CalendarFolder + QStringLiteral("Planner.ini/kept"), "x");
    EXPECT_FALSE(Main->SaveDatabases());
    // Each other step must still have run exactly once, so one failure does not stop the rest.
    for (const char* step : {"SaveNotes", "SaveDiaries", "SaveJunkDatabases", "SavePlannerSettings"})
        EXPECT_EQ(Services.Count(QString::fromLatin1(step)), 1) << step;
    const QStringList failures = Main->SaveFailures();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QLatin1String("Planner.ini: ")));
    // With the folder gone the same save succeeds, so the failure leaves nothing behind that
    // blocks a later one.
    QDir(Main->CalendarFolder + QStringLiteral("Planner.ini")).removeRecursively();
    EXPECT_TRUE(Main->SaveDatabases());
}

TEST_F(SaveAll, TheIdleSaveTellsFailuresInTheStatusOnly)
{
    Services.FailingSaves = {QStringLiteral("SaveNotes")};
    // Moves the fake clock far enough for the idle save to be due; it runs in the tick that
    // follows.
    Clock.Advance(300001);
    Tick();
    // The failure is told once in the status line, while the two checks below make sure that no
    // message appears now and none is kept for later.
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("status")).filter(QStringLiteral("notes: refused")).size(), 1);
    EXPECT_TRUE(Main->SaveFailures().isEmpty()) << "no box later for the idle save";
    EXPECT_TRUE(Ui.TextsOf(QStringLiteral("message")).isEmpty());
}

TEST_F(SaveAll, TheCacheKeepsItsNewestFilesAndLeavesFoldersAndLinks)
{
    const QString cache = QDir(Main->DataFolder).absoluteFilePath(Main->CacheFolder);
    const auto fill = [&] {
        // The files are written within moments of each other, so their times are set by hand, a
        // minute apart: file0 is the oldest and file2 the newest.
        const QDateTime base = QDateTime::currentDateTime().addDays(-1);
        for (int i = 0; i < 3; ++i) {
            const QString path = cache + QStringLiteral("/file%1").arg(i);
            ShellTest::WriteFile(path, QByteArray(300000, 'x'));
            QFile file(path);
            // The file must be open for its time to be set, and ReadWrite keeps the content that
            // WriteOnly alone would truncate. A failed ASSERT leaves only this lambda, not the
            // test.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.setFileTime(base.addSecs(i * 60), QFileDevice::FileModificationTime);
        }
    };
    QDir().mkpath(cache + QStringLiteral("/sub"));
    // Larger than the whole limit used below, so if files in subfolders counted, file2 could not
    // survive.
    ShellTest::WriteFile(cache + QStringLiteral("/sub/inner"), QByteArray(900000, 'y'));
    QFile::link(cache + QStringLiteral("/sub/inner"), cache + QStringLiteral("/link"));
    fill();
    // Three files of 300000 bytes make 900000. The newest fits into 500000, but with file1 it
    // would be 600000, so file0 and file1 go.
    Main->Settings.Program.CacheSize = 500000;
    ASSERT_TRUE(Main->FlushCache(nullptr));
    EXPECT_FALSE(QFileInfo::exists(cache + QStringLiteral("/file0")));
    EXPECT_FALSE(QFileInfo::exists(cache + QStringLiteral("/file1")));
    EXPECT_TRUE(QFileInfo::exists(cache + QStringLiteral("/file2")));
    // Still a regular file, so the flush neither entered the folder nor deleted the target through
    // the link.
    EXPECT_TRUE(QFileInfo(cache + QStringLiteral("/sub/inner")).isFile());
    EXPECT_TRUE(QFileInfo(cache + QStringLiteral("/link")).isSymLink());
    // A limit of zero empties the cache of its plain files, yet the link still stays.
    Main->Settings.Program.CacheSize = 0;
    ASSERT_TRUE(Main->FlushCache(nullptr));
    EXPECT_FALSE(QFileInfo::exists(cache + QStringLiteral("/file2")));
    EXPECT_TRUE(QFileInfo(cache + QStringLiteral("/link")).isSymLink());
}
