/*
 * Checks how additional calendars are read from their text definitions, shown, published,
 * refreshed and dropped again. The definitions go into the host's shared settings before the
 * database is loaded, since loading builds CalendarUsers and Resources from them. Both lists run
 * in step: index 0 is the main calendar and the additional ones follow. Uploads and downloads end
 * up in a recorded list of calls, and a test finishes one by calling its Done itself.
 */
#include "support/CalendarStorageWorld.h"

#include "foundation/CCommaText.h"
#include "foundation/CScramble.h"

#include <gtest/gtest.h>

namespace {

// One definition is itself comma text, and the setting is comma text made of definitions. The
// fields are therefore joined here first and the results joined once more by the caller.
QString Definition(const QStringList& fields)
{
    return ListToCommaText(fields);
}

bool Save(TFrmCalendarDB& db, QString* error)
{
    return db.SaveResources(error);
}

// Compares transfers by file name alone, without folders, for either the local or the remote side.
QStringList FileNames(const QList<TCalendarTransferFile>& files, bool remote)
{
    QStringList names;
    for (const TCalendarTransferFile& file : files)
        names.append(QFileInfo(remote ? file.Remote : file.Local).fileName());
    return names;
}

} // namespace

TEST(CalendarList, DefinitionsArePaddedAndTheirFlagsReadAsFlagTexts)
{
    // The fields run: name, file, visible, writable, host, remote file, user, scrambled password,
    // SSL. Missing ones are padded, which gives a visible, writable calendar with SSL on. The
    // fourth flag is turned round on reading: "no" makes ReadOnly true and "1" makes it false.
    const struct {
        QStringList Fields;
        bool Visible, ReadOnly;
        QString Host, Password;
        bool Ssl;
    } cases[] = {
        {{"Team"}, true, false, "", "", true},
        {{"Team", "", "0", "no"}, false, true, "", "", true},
        {{"Team", "", "yes", "1", "ftp.example.org:2121", "cal/team.pcal", "me",
          ScrambleText(QStringLiteral("s3cret"), kCalendarPasswordKey), "off"},
         true, false, "ftp.example.org:2121", "s3cret", false},
    };
    for (const auto& c : cases) {
        TtwCalendarUser user(QString(), 1);
        CalendarUserFromText(user, Definition(c.Fields));
        EXPECT_EQ(user.Name, QStringLiteral("Team"));
        EXPECT_EQ(user.Visible, c.Visible);
        EXPECT_EQ(user.ReadOnly, c.ReadOnly);
        EXPECT_EQ(user.PublishDetails.Host, c.Host);
        EXPECT_EQ(user.PublishDetails.Password, c.Password);
        EXPECT_EQ(user.PublishDetails.UseSSL, c.Ssl);
        // The subscription fields come after these nine, so none of the definitions here fills
        // them.
        EXPECT_TRUE(user.SubscribeDetails.RemoteFile.isEmpty());
    }
}

TEST(CalendarList, ACalendarWithoutAFileNameUsesTheRemoteNamesOfItsNumber)
{
    TtwCalendarUser user(QStringLiteral("Two"), 2);
    // Without a file name of its own, the calendar builds one from its number, here 2. The
    // recurrence file takes the same name with an r added to the extension.
    user.OpenFiles(QStringLiteral("/data/Calendar"));
    EXPECT_EQ(user.EventsPath, QStringLiteral("/data/Calendar/Remote 2.pcal"));
    EXPECT_EQ(user.RecurrencePath, QStringLiteral("/data/Calendar/Remote 2.pcalr"));
}

TEST(CalendarList, PublishingUploadsFiveFilesNamedAfterTheRemoteFile)
{
    TCalendarStorageWorld w(UsProfile(), QString());
    w.Host.Shared.AdditionalCalendars = ListToCommaText(
        {Definition({"Team", w.Path("Team.pcal"), "1", "1", "ftp.example.org", "pub/team.pcal", "me", "", "1"})});
    TFrmCalendarDB& db = w.Loaded();
    ASSERT_EQ(db.CalendarUsers.Count(), 2);
    ASSERT_EQ(db.Resources.Count(), 2);
    EXPECT_EQ(db.Resources.GetItem(1)->Caption(), QStringLiteral("Team"));
    TtwCalendarUser& team = *db.CalendarUsers.At(1);
    ASSERT_TRUE(Save(w.Db(), nullptr));
    ASSERT_EQ(w.Host.Transfer.Calls.size(), 1);
    const auto& call = w.Host.Transfer.Calls.at(0);
    EXPECT_EQ(call.Kind, QStringLiteral("FtpPut"));
    // The stem comes from a different place on each side: Team from the local file, team from
    // pub/team.pcal. The five extensions are the same and so is their order.
    EXPECT_EQ(FileNames(call.Files, false),
              (QStringList{"Team.pcal", "Team.pcalr", "Team.ics", "Team.htm", "Team.xml"}));
    EXPECT_EQ(FileNames(call.Files, true),
              (QStringList{"team.pcal", "team.pcalr", "team.ics", "team.htm", "team.xml"}));
    // Published turns true when the transfer reports back, not when it starts. Until then
    // TransferBusy holds back another upload.
    EXPECT_TRUE(team.TransferBusy);
    EXPECT_FALSE(team.Published);
    // A save during the upload writes the files but starts no second upload.
    ASSERT_TRUE(Save(w.Db(), nullptr));
    EXPECT_EQ(w.Host.Transfer.Calls.size(), 1);
    call.Done();
    EXPECT_FALSE(team.TransferBusy);
    EXPECT_TRUE(team.Published);
}

TEST(CalendarList, ReadOnlyCalendarsAreNeverWritten)
{
    TCalendarStorageWorld w(UsProfile(), QString());
    ASSERT_TRUE(WriteFileBytes(w.Path("Sub.pcal"), "[1]\r\nEventID=S\r\nResourceID=1\r\nSubject=Theirs\r\n"
                                                   "StartDate=4529300000\r\nEventKind=0\r\nStartTime=9:00 AM\r\n"
                                                   "EndDate=4529300000\r\nEndTime=10:00 AM\r\nAllDay=0\r\n"));
    // The "0" in the fourth field makes the calendar read-only although a host and a remote file
    // are given, so both the save and the upload have a reason to run and must not.
    w.Host.Shared.AdditionalCalendars = ListToCommaText(
        {Definition({"Sub", w.Path("Sub.pcal"), "1", "0", "ftp.example.org", "pub/sub.pcal"})});
    TFrmCalendarDB& db = w.Loaded();
    ASSERT_EQ(w.Appointments(1).Count(), 1);
    EXPECT_TRUE(db.Resources.GetItem(1)->Readonly());
    TtwCalendarUser& sub = *db.CalendarUsers.At(1);
    // Changes the loaded record so that there is something to write. Without this an unchanged
    // file would prove nothing.
    sub.EventsFile->FieldByName(QStringLiteral("Subject")).SetAsString(QStringLiteral("Mine"));
    const QByteArray before = ReadFileBytes(w.Path("Sub.pcal"));
    ASSERT_TRUE(Save(w.Db(), nullptr));
    // Answers true although nothing is transferred: having nothing to publish is not a failure.
    ASSERT_TRUE(db.PublishIfNeeded(&sub));
    EXPECT_EQ(ReadFileBytes(w.Path("Sub.pcal")), before);
    EXPECT_TRUE(w.Host.Transfer.Calls.isEmpty());
}

TEST(CalendarList, ChangedReadOnlyCalendarsAreReadAgainOnePerCheck)
{
    TCalendarStorageWorld w(UsProfile(), QString());
    const QByteArray record = "[1]\r\nEventID=S\r\nResourceID=1\r\nSubject=%1\r\nStartDate=4529300000\r\n"
                              "EventKind=0\r\nStartTime=9:00 AM\r\nEndDate=4529300000\r\nEndTime=10:00 AM\r\nAllDay=0\r\n";
    QStringList definitions;
    for (const char* name : {"One", "Two"}) {
        ASSERT_TRUE(WriteFileBytes(w.Path(QStringLiteral("%1.pcal").arg(name)), QByteArray(record).replace("%1", name)));
        // The empty publishing fields keep the places, so that the subscription host and file land
        // in the tenth and eleventh.
        definitions.append(Definition({name, w.Path(QStringLiteral("%1.pcal").arg(name)), "1", "0", "", "", "", "", "",
                                       "cal.example.org", QStringLiteral("pub/%1.pcal").arg(name)}));
    }
    w.Host.Shared.AdditionalCalendars = ListToCommaText(definitions);
    TFrmCalendarDB& db = w.Loaded();
    ASSERT_EQ(w.Appointments(2).GetItem(0)->Subject(), QStringLiteral("Two"));
    db.RefreshCalendars();
    // One download per subscribed calendar, and each asks for the events file together with its
    // recurrence file.
    ASSERT_EQ(w.Host.Transfer.Calls.size(), 2);
    EXPECT_EQ(w.Host.Transfer.Calls.at(0).Kind, QStringLiteral("HttpGet"));
    EXPECT_EQ(FileNames(w.Host.Transfer.Calls.at(1).Files, true), (QStringList{"Two.pcal", "Two.pcalr"}));
    // Stands in for finished downloads by writing the new files directly. The recorded calls are
    // never completed.
    for (const char* name : {"One", "Two"})
        ASSERT_TRUE(WriteFileBytes(w.Path(QStringLiteral("%1.pcal").arg(name)),
                                   QByteArray(record).replace("%1", QByteArray(QByteArray(name) + " again"))));
    // Each call reads one changed calendar again, in list order. After the first call One is new
    // and Two still shows its old subject.
    db.ReloadChangedCalendar();
    EXPECT_EQ(w.Appointments(1).GetItem(0)->Subject(), QStringLiteral("One again"));
    EXPECT_EQ(w.Appointments(2).GetItem(0)->Subject(), QStringLiteral("Two"));
    db.ReloadChangedCalendar();
    EXPECT_EQ(w.Appointments(2).GetItem(0)->Subject(), QStringLiteral("Two again"));
}

TEST(CalendarList, WithoutDefinitionsOnlyTheMainCalendarStays)
{
    TCalendarStorageWorld w(UsProfile(), QString());
    w.Host.Shared.AdditionalCalendars = ListToCommaText({Definition({"Extra"})});
    TFrmCalendarDB& db = w.Loaded();
    ASSERT_EQ(db.Resources.Count(), 2);
    w.Host.Shared.AdditionalCalendars.clear();
    // Loading again rebuilds both lists from the settings, so the calendar that lost its
    // definition goes and the main one stays.
    db.LoadResources();
    EXPECT_EQ(db.Resources.Count(), 1);
    EXPECT_EQ(db.CalendarUsers.Count(), 1);
    EXPECT_EQ(db.Resources.GetItem(0)->Caption(), QStringLiteral("Default"));
    // The main calendar's caption depends on the account: Default without one, Main Calendar with
    // one.
    w.Host.Account = QStringLiteral("me@example.org");
    db.LoadResources();
    EXPECT_EQ(db.Resources.GetItem(0)->Caption(), QStringLiteral("Main Calendar"));
}

TEST(CalendarList, APublishedMainCalendarWritesItsCopies)
{
    TCalendarStorageWorld w;
    w.Host.Shared.MainCalendarFile = w.Path("Main.pcal");
    w.Host.Shared.PublishICalendar = true;
    w.Host.Shared.PublishRss = true;
    TFrmCalendarDB& db = w.Loaded();
    // Cleared after loading, so the log below holds just what publishing wrote.
    w.Host.Log.clear();
    ASSERT_TRUE(db.PublishIfNeeded(db.CalendarUsers.At(0)));
    EXPECT_EQ(w.Host.Log, (QStringList{"export 0 Main.ics 0", "rss 0 Main.xml"}));
    w.Host.Log.clear();
    // The save writes the same two copies again although no item was changed. Their names come
    // from Main.pcal with the extension replaced.
    ASSERT_TRUE(Save(db, nullptr));
    EXPECT_EQ(w.Host.Log, (QStringList{"export 0 Main.ics 0", "rss 0 Main.xml"}));
}
