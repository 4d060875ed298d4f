// The Pocket PC passes against a device folder the tests fill, with the
// calendar storage and an address book on a temporary data folder, under a
// zone with summer time.
#include "CeDeviceFixture.h"

#include "calendar/model/CICalImport.h"
#include "calendar/model/CtwVCalendar.h"
#include "calendar/model/tests/support/CalendarStorageWorld.h"
#include "contacts/CAddressBook.h"
#include "exchange/CSyncPocketPc.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FProcs.h"

#include <ctime>

namespace {

// Tests the calendar and contact passes of TPocketPcSync between a device folder and the desktop's
// own storage. Helpers put items on either side, Calendar() and Contacts() run one pass and return
// its log, and the device is read back through TCEAppointments and TCEContacts. The tests rely on
// the log: an empty one after the heading means that the pass found nothing to do. Record ids and
// the Modified flag on the desktop items link the two sides from pass to pass, so the order of
// edits and passes in a test matters.
class SyncPocketPcTest : public ::testing::Test {
protected:
    SyncPocketPcTest()
    {
        // The zone belongs to the whole process, so the old value is kept for the destructor. The
        // C library takes over a changed TZ reliably only after tzset().
        Saved = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        MakeDevice(Device(), QStringLiteral("Pocket_PC"));
        Sync.OnLog = [this](const QString& line) { Log << line; };
        World.Loaded();
        Book.Name = QStringLiteral("Friends");
        Book.Folder = World.Dir.path() + u'/';
    }
    ~SyncPocketPcTest() override
    {
        // An empty value means that TZ was not set before; it is then removed again and not left
        // as an empty variable.
        if (Saved.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", Saved);
        tzset();
    }
    QString Device() const { return Temp.filePath(QStringLiteral("device")); }

    // One pass; its log without the heading line.
    QStringList Calendar()
    {
        Log.clear();
        Sync.SyncCalendarPPC(World.Db(), World.Dir.path());
        // value(0) gives an empty string for an empty log, so a missing heading fails the check
        // instead of reading past the end.
        EXPECT_EQ(Log.value(0), QStringLiteral("Calendar sync"));
        return Log.mid(1);
    }
    QStringList Contacts()
    {
        Log.clear();
        Sync.SyncContactsPPC(Book);
        EXPECT_EQ(Log.value(0), QStringLiteral("Contacts sync"));
        return Log.mid(1);
    }

    TvdAppointment* Desktop(const QString& subject, TDateTime start, int minutes = 60)
    {
        // AddAppointment gets the bare day, 45306.0 for a start of 45306.4; the exact times are
        // set afterwards.
        const TDateTime day = std::floor(start);
        TvdAppointment* item = World.Appointments().AddAppointment(
            QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM"), false, false, -1, false, false, false,
            QStringLiteral("Appt"), subject, day, day);
        item->SetStartDateTime(start);
        // A TDateTime counts in days and a day has 1440 minutes, so 60 minutes add 60/1440, about
        // 0.0417.
        item->SetEndDateTime(start + minutes / 1440.0);
        bool ok = false;
        // The new times have to go through an update request; ok tells whether the storage
        // accepted it.
        World.Request(item, davUpdate, ok);
        EXPECT_TRUE(ok);
        return item;
    }

    CEOID DeviceAppointment(const QString& subject, TDateTime start, int minutes, const QString& notes = {},
                            bool recurring = false)
    {
        TCEAppointments db(Api);
        EXPECT_TRUE(db.Open());
        db.Record.Subject = subject;
        db.Record.Start = start;
        db.Record.Duration = minutes;
        db.Record.Notes = notes;
        // The reminder and the weekly rule are filled in for single appointments too, and
        // Recurring alone tells them apart. These values are also what must not leak into a record
        // written later.
        db.Record.Reminder = 1;
        db.Record.Recurring = recurring;
        db.Record.Recurrence.Kind = rkWeekly;
        db.Record.Recurrence.Interval = 1;
        EXPECT_TRUE(db.Append());
        // After Append this is the new record's id, the number that the log lines name.
        return db.RecordOid();
    }

    QList<TCEAppointmentRecord> DeviceAppointments(QList<TCePropVals>* props = nullptr)
    {
        QList<TCEAppointmentRecord> records;
        TCEAppointments db(Api);
        EXPECT_TRUE(db.Open());
        for (db.First(); db.Position() < db.RecordCount(); db.Next()) {
            if (!db.Read())
                break;
            records << db.Record;
            if (props)
                *props << db.Props();
            // Leaves at the last record by its position, 2 of 3 when counting from 0, so the loop
            // ends even if Next() does not move past the end.
            if (db.Position() + 1 == db.RecordCount())
                break;
        }
        return records;
    }

    TAddressItem* DesktopContact(const QString& first, const QString& last, const QString& phone)
    {
        auto* item = new TAddressItem(&Book);
        item->First = first;
        item->Last = last;
        item->Name = first + u' ' + last;
        item->Tel = phone;
        item->NewUid();
        Book.AddItem(item, false);
        return item;
    }

    QByteArray Saved;
    QTemporaryDir Temp;
    TCalendarStorageWorld World{UsProfile(), QString()};
    TAddressBook Book;
    // The order of these members matters: Backend asks Device(), which needs Temp, Api points to
    // Backend, and Sync uses Api. Each is built after what it depends on and destroyed before it.
    TCeFolderBackend Backend{[this] { return Device(); }};
    TCeApi Api{&Backend};
    TPocketPcSync Sync{Api};
    QStringList Log;
};

// Functions, not constants: the date routines are not ready during static initialisation.
TDateTime Winter() { return DateTimeUtil::EncodeDateTime(2024, 1, 14, 9, 30, 0); }
// Berlin is one hour ahead of UTC in January and two in July, so a conversion that uses one offset
// for both dates is an hour wrong on one of them.
TDateTime Summer() { return DateTimeUtil::EncodeDateTime(2024, 7, 15, 14, 0, 0); }

TEST_F(SyncPocketPcTest, ConnectsOnlyToTheNamedDevice)
{
    EXPECT_EQ(Sync.GetDeviceName(), QStringLiteral("Pocket_PC"));
    // The device's name is compared without regard to case, but an empty name never counts as a
    // match.
    EXPECT_TRUE(Sync.ConnectDevice(QStringLiteral("pocket_pc")));
    EXPECT_FALSE(Sync.ConnectDevice(QStringLiteral("Other")));
    EXPECT_FALSE(Sync.ConnectDevice(QString()));
    // The backend is replaced in place, so the pointer that Api holds stays valid and the same
    // Sync now sees no device.
    Backend = TCeFolderBackend([] { return QString(); });
    EXPECT_EQ(Sync.GetDeviceName(), QString());
}

TEST_F(SyncPocketPcTest, BothWaysThenQuietAcrossSummerTime)
{
    const CEOID winter = DeviceAppointment(QStringLiteral("Dentist"), Winter(), 30);
    const CEOID summer = DeviceAppointment(QStringLiteral("Picnic"), Summer(), 120);
    TvdAppointment* mine = Desktop(QStringLiteral("Review"), Summer() + 1, 45);
    // The device's records come to the desktop first, in the order they were added, and the
    // desktop's new items go out after them. The three log lines are checked in that order.
    const QStringList first = Calendar();
    ASSERT_EQ(first.size(), 3) << first.join(u'|').toStdString();
    EXPECT_EQ(first[0], QStringLiteral("Add to Desktop: %1, Dentist").arg(winter));
    EXPECT_EQ(first[1], QStringLiteral("Add to Desktop: %1, Picnic").arg(summer));
    EXPECT_TRUE(first[2].startsWith(QStringLiteral("Add to PPC: "))) << first[2].toStdString();
    // The pass writes the new record's id into the desktop item and clears Modified. Both are
    // needed for the next pass to recognise the pair and stay quiet.
    EXPECT_EQ(first[2], QStringLiteral("Add to PPC: %1, Review").arg(mine->PalmRecordID));
    EXPECT_FALSE(mine->Modified);
    TvdAppointment* dentist = World.BySubject(QStringLiteral("Dentist"));
    ASSERT_TRUE(dentist);
    // The tolerance of 1e-6 days is about 0.09 seconds. It allows for rounding, while a wrong hour
    // would be off by about 0.04.
    EXPECT_NEAR(dentist->StartDateTime(), Winter(), 1e-6);
    EXPECT_NEAR(World.BySubject(QStringLiteral("Picnic"))->EndDateTime(), Summer() + 2.0 / 24, 1e-6);
    EXPECT_EQ(Calendar(), QStringList()) << "a second pass at once changes nothing";

    // The storage kept the device ids: a reload syncs quietly too.
    QString error;
    // The ids have to be on disk before the folder is copied, or the second storage would load
    // items without them and the pass would add them again.
    ASSERT_TRUE(World.Db().SaveResources(&error));
    TCalendarStorageWorld again(UsProfile(), QString());
    CopyFolder(World.Dir.path(), again.Dir.path());
    ASSERT_EQ(again.Loaded().AppointmentsOf(0)->Count(), 3);
    Log.clear();
    Sync.SyncCalendarPPC(again.Db(), again.Dir.path());
    // The pass is called directly here, since Calendar() works on World alone, so the heading is
    // still part of the log.
    EXPECT_EQ(Log, QStringList{QStringLiteral("Calendar sync")});
    EXPECT_EQ(DeviceAppointments().size(), 3);
}

TEST_F(SyncPocketPcTest, DeviceNotesWinUnlessTheDesktopChanged)
{
    const CEOID id = DeviceAppointment(QStringLiteral("Lunch"), Winter(), 60, QStringLiteral("old"));
    Calendar();
    TvdAppointment* item = World.BySubject(QStringLiteral("Lunch"));
    ASSERT_TRUE(item);
    {
        // The block ends the life of db before the next pass opens the same database itself.
        TCEAppointments db(Api);
        ASSERT_TRUE(db.Open());
        ASSERT_TRUE(db.Read());
        db.Record.Notes = QStringLiteral("bring cake");
        ASSERT_TRUE(db.Write());
    }
    // The texts differ and the desktop item is not marked as modified, so the difference counts as
    // a change made on the device.
    EXPECT_EQ(Calendar(), QStringList{QStringLiteral("Changed on PPC: %1, Lunch").arg(id)});
    EXPECT_EQ(item->Notes(), QStringLiteral("bring cake"));

    item->SetLocation(QStringLiteral("Canteen"));
    // With the flag set, the desktop's version wins. The notes taken over before belong to it by
    // now, so they are still on the device afterwards.
    item->Modified = true;
    EXPECT_EQ(Calendar(), QStringList{QStringLiteral("Changed on Desktop: %1").arg(id)});
    EXPECT_EQ(DeviceAppointments().value(0).Location, QStringLiteral("Canteen"));
    EXPECT_EQ(DeviceAppointments().value(0).Notes, QStringLiteral("bring cake"));
    EXPECT_EQ(Calendar(), QStringList());
}

TEST_F(SyncPocketPcTest, DesktopDeletionReachesTheDeviceAndLeavesTheList)
{
    DeviceAppointment(QStringLiteral("Keep"), Winter(), 60);
    // Added second and so the last record of the database; deleting it leaves the pass standing at
    // the end.
    const CEOID gone = DeviceAppointment(QStringLiteral("Gone"), Summer(), 60);
    Calendar();
    TvdAppointment* item = World.BySubject(QStringLiteral("Gone"));
    ASSERT_TRUE(item);
    bool ok = false;
    // The delete request also puts the item's id into CalendarDel.dat. That list is how the pass
    // learns that a record should go and is not simply new on the device.
    World.Request(item, davDelete, ok);
    ASSERT_TRUE(ok);
    const QString delFile = World.Path(QStringLiteral("CalendarDel.dat"));
    ASSERT_TRUE(QFile::exists(delFile));
    // The last record of the database goes: the pass still ends.
    EXPECT_EQ(Calendar(), QStringList{QStringLiteral("Del on Desktop: %1, Gone").arg(gone)});
    // Once the record is deleted on the device its id must leave the list; it has done its work.
    EXPECT_EQ(ReadFileBytes(delFile).trimmed(), QByteArray());
    ASSERT_EQ(DeviceAppointments().size(), 1);
    EXPECT_EQ(DeviceAppointments()[0].Subject, QStringLiteral("Keep"));
}

TEST_F(SyncPocketPcTest, DeletedListKeepsTheIdsNotOnTheDeviceInTheirOrder)
{
    const CEOID gone = DeviceAppointment(QStringLiteral("Gone"), Summer(), 60);
    Calendar();
    const QString delFile = World.Path(QStringLiteral("CalendarDel.dat"));
    const QByteArray id = QByteArray::number(gone);
    // The id of the real record stands twice among three that the device does not have. The record
    // is deleted once and both entries go, while 901, 900 and 902 stay unsorted for a later pass.
    ASSERT_TRUE(ReplaceFile(delFile, "901\r\n" + id + "\r\n900\r\n" + id + "\r\n902\r\n"));
    EXPECT_EQ(Calendar(), QStringList{QStringLiteral("Del on Desktop: %1, Gone").arg(gone)});
    EXPECT_EQ(ReadFileBytes(delFile), QByteArray("901\r\n900\r\n902\r\n"));
    EXPECT_TRUE(DeviceAppointments().isEmpty());
    EXPECT_EQ(Calendar(), QStringList());
}

TEST_F(SyncPocketPcTest, DeviceDeletionIsNotSentBack)
{
    Desktop(QStringLiteral("Once"), Winter(), 60);
    Calendar();
    {
        TCEAppointments db(Api);
        ASSERT_TRUE(db.Open());
        // The database holds just this one record, so the position after Open is the right one to
        // delete.
        ASSERT_TRUE(db.Delete());
    }
    // The desktop item still has the id it got in the first pass. An id without a record on the
    // device means deleted there, so the item is not sent again as new.
    EXPECT_EQ(Calendar(), QStringList());
    EXPECT_TRUE(DeviceAppointments().isEmpty());
    EXPECT_TRUE(World.BySubject(QStringLiteral("Once"))) << "the desktop item stays";
}

TEST_F(SyncPocketPcTest, NewRecordTakesNothingOfTheRecurringRecordReadLast)
{
    // This record has a reminder and a weekly rule. The pass reads it before it appends Single, so
    // anything not cleared in between would end up in the new record.
    DeviceAppointment(QStringLiteral("Weekly"), Winter(), 60, {}, true);
    Desktop(QStringLiteral("Single"), Summer(), 30);
    Calendar();
    QList<TCePropVals> props;
    const QList<TCEAppointmentRecord> records = DeviceAppointments(&props);
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].Recurring);
    EXPECT_EQ(records[1].Subject, QStringLiteral("Single"));
    EXPECT_FALSE(records[1].Recurring);
    EXPECT_EQ(records[1].Reminder, 0);
    // The stored properties are looked at directly, because a leftover block could lie in the
    // record although Recurring reads as false.
    for (const TCePropVal& p : props[1])
        EXPECT_NE(p.Id(), 0x4015) << "recurrence block copied";
}

TEST_F(SyncPocketPcTest, TwoDesktopItemsClaimingOneIdLoseNothing)
{
    const CEOID id = DeviceAppointment(QStringLiteral("Shared"), Winter(), 60);
    TvdAppointment* a = Desktop(QStringLiteral("Shared"), Winter(), 60);
    TvdAppointment* b = Desktop(QStringLiteral("Copy"), Summer(), 60);
    // Both items claim the same record, as can happen with a copied appointment. The pass may
    // neither send the second one as new nor delete anything: one record and two items remain.
    a->PalmRecordID = b->PalmRecordID = QString::number(id);
    a->Modified = b->Modified = false;
    EXPECT_EQ(Calendar(), QStringList());
    EXPECT_EQ(DeviceAppointments().size(), 1);
    EXPECT_EQ(World.Appointments().Count(), 2);
}

TEST_F(SyncPocketPcTest, DeviceFolderGoneMidPass)
{
    DeviceAppointment(QStringLiteral("One"), Winter(), 60);
    DeviceAppointment(QStringLiteral("Two"), Summer(), 60);
    Desktop(QStringLiteral("Mine"), Summer() + 2, 60);
    // The device folder vanishes as soon as the first record has been taken over. By the order of
    // the pass, the desktop's own item would be sent after that and finds no device.
    Sync.OnLog = [this](const QString& line) {
        Log << line;
        if (line.startsWith(QStringLiteral("Add to Desktop")))
            QDir(Device()).removeRecursively();
    };
    const QStringList log = Calendar();
    ASSERT_GE(log.size(), 2);
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Error: "))) << log.join(u'|').toStdString();
    TvdAppointment* mine = World.BySubject(QStringLiteral("Mine"));
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->PalmRecordID.isEmpty()) << "not claimed as sent";
    // The item must keep Modified and have no id, so a later pass still treats it as unsent.
    EXPECT_TRUE(mine->Modified);
}

TEST_F(SyncPocketPcTest, NoDatabaseChangesNothing)
{
    // Just the database file is removed and the device itself is still there. The pass logs its
    // heading and ends without giving the desktop item an id.
    QFile::remove(TCeFolderBackend::DatabaseFile(Device(), QStringLiteral("Appointments Database")));
    Desktop(QStringLiteral("Mine"), Summer(), 60);
    EXPECT_EQ(Calendar(), QStringList());
    EXPECT_TRUE(World.BySubject(QStringLiteral("Mine"))->PalmRecordID.isEmpty());
}

TEST_F(SyncPocketPcTest, ContactsBothWaysAndQuiet)
{
    TAddressItem* ann = DesktopContact(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("555-1"));
    ann->EditDetails().HomeAddress.Street1 = QStringLiteral("Main St 1");
    ann->EditDetails().HomeAddress.Street2 = QStringLiteral("Flat 2");
    ann->Birthday = DateTimeUtil::EncodeDate(1980, 3, 29);
    {
        TCEContacts db(Api);
        ASSERT_TRUE(db.Open());
        // Bob is on the device before the pass and has id 1, so Ann gets 2. His middle name and
        // e-mail address also serve to show whether anything of his is carried over into Ann's
        // record.
        db.Record.FirstName = QStringLiteral("Bob");
        db.Record.LastName = QStringLiteral("Ray");
        db.Record.MiddleName = QStringLiteral("J");
        db.Record.Email = QStringLiteral("bob@example.org");
        ASSERT_TRUE(db.Append());
    }
    const QStringList first = Contacts();
    ASSERT_EQ(first.size(), 2) << first.join(u'|').toStdString();
    EXPECT_EQ(first[0], QStringLiteral("Add to Desktop: 1, Bob, Ray"));
    EXPECT_EQ(first[1], QStringLiteral("Add to PPC: 2, Ann Lee"));
    ASSERT_EQ(Book.Items.size(), 2);
    // Bob was added to the book after Ann, so he is item 1, although his device id is 1 and hers
    // is 2.
    EXPECT_EQ(Book.Items[1]->Email, QStringLiteral("bob@example.org"));
    EXPECT_EQ(Book.Items[1]->Details().PalmRecordId, QStringLiteral("1"));
    EXPECT_TRUE(QFile::exists(Book.BookFilePath())) << "the book was saved";
    EXPECT_EQ(Contacts(), QStringList());

    TCEContacts db(Api);
    ASSERT_TRUE(db.Open());
    // One step from the first record, Bob's, leads to Ann's.
    ASSERT_TRUE(db.MoveBy(1));
    ASSERT_TRUE(db.Read());
    // The device has one street field, so both desktop lines are joined with a comma; the middle
    // name stays empty and is not Bob's "J".
    EXPECT_EQ(db.Record.Address[0], QStringLiteral("Main St 1, Flat 2"));
    EXPECT_EQ(db.Record.MiddleName, QString());
}

TEST_F(SyncPocketPcTest, ContactChangesBothWays)
{
    TAddressItem* ann = DesktopContact(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("555-1"));
    // The first pass gives Ann her id and puts 555-1 on the device; the changes below start from
    // this common state.
    Contacts();
    // A desktop phone change with modified clear takes the device's number.
    ann->Tel = QStringLiteral("555-9");
    EXPECT_EQ(Contacts(), QStringList{QStringLiteral("Changed on PPC: 1, Ann Lee")});
    EXPECT_EQ(ann->Tel, QStringLiteral("555-1"));
    ann->Tel = QStringLiteral("555-7");
    // The same kind of edit as before, now with the flag set, goes the other way: 555-7 reaches
    // the device.
    ann->Modified = true;
    EXPECT_EQ(Contacts(), QStringList{QStringLiteral("Changed on Desktop: 1")});
    TCEContacts db(Api);
    ASSERT_TRUE(db.Open());
    ASSERT_TRUE(db.Read());
    EXPECT_EQ(db.Record.BusinessPhone, QStringLiteral("555-7"));
    // db is closed by hand because it lives to the end of the test, while the next pass opens the
    // database itself.
    db.Close();
    EXPECT_EQ(Contacts(), QStringList());
}

TEST_F(SyncPocketPcTest, ContactDeletedOnTheDeviceStaysAndIsNotResent)
{
    DesktopContact(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("555-1"));
    Contacts();
    {
        TCEContacts db(Api);
        ASSERT_TRUE(db.Open());
        ASSERT_TRUE(db.Delete());
    }
    // As with appointments, a contact whose id has no record any more is neither sent again nor
    // deleted from the book.
    EXPECT_EQ(Contacts(), QStringList());
    EXPECT_EQ(Book.Items.size(), 1);
    TCEContacts db(Api);
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(db.RecordCount(), 0);
}

} // namespace

// A series goes to the device as its occurrences, each a record of its own
// that no rule repeats: a series of the calendar's own pattern and one whose
// dates an imported rule gives. A restart makes the occurrences again; they
// keep their records, and neither side gains copies.
TEST_F(SyncPocketPcTest, SeriesGoAsTheirOccurrencesAndKeepThemOverARestart)
{
    TtwVCalendar calendar;
    // The monthly rule gives January 1 and 15 and February 1 and 15, the weekly one January 2, 9
    // and 16. That makes the 7 occurrences counted below.
    calendar.LoadFromText("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:payday@example.com\r\n"
                          "DTSTART:20240101T090000\r\nDTEND:20240101T093000\r\n"
                          "RRULE:FREQ=MONTHLY;BYMONTHDAY=1,15;COUNT=4\r\nSUMMARY:Payday\r\nEND:VEVENT\r\n"
                          "BEGIN:VEVENT\r\nUID:gym@example.com\r\nDTSTART:20240102T180000\r\nDTEND:20240102T190000\r\n"
                          "RRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Gym\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                          QString());
    TICalSeriesImport series(World.Db(), 0);
    series.Scan(calendar);
    // Store counts series and not occurrences, hence 2.
    ASSERT_EQ(series.Store(calendar), 2);
    const auto deviceDates = [this] {
        QStringList dates;
        for (const TCEAppointmentRecord& r : DeviceAppointments()) {
            EXPECT_FALSE(r.Recurring) << r.Subject.toStdString();
            dates << r.Subject + u' ' + DateTimeToICal(false, r.Start, 0) + u' ' + QString::number(r.Duration);
        }
        // Sorting makes the comparison independent of the order in which the records were written.
        dates.sort();
        return dates;
    };
    const QStringList expected{"Gym 20240102T180000 60",    "Gym 20240109T180000 60",    "Gym 20240116T180000 60",
                               "Payday 20240101T090000 30", "Payday 20240115T090000 30", "Payday 20240201T090000 30",
                               "Payday 20240215T090000 30"};
    EXPECT_EQ(Calendar().size(), 7);
    EXPECT_EQ(deviceDates(), expected);
    // The first quiet pass shows that each occurrence kept the id of its own record.
    EXPECT_EQ(Calendar(), QStringList());

    QString error;
    ASSERT_TRUE(World.Db().SaveResources(&error)) << error.toStdString();
    World.Db().LoadResources();
    ASSERT_EQ(World.Appointments().Count(), 7);
    // An occurrence made again without its id would show up here as "Add to PPC", and its old
    // record as "Add to Desktop". An empty log and the unchanged counts rule out both.
    EXPECT_EQ(Calendar(), QStringList());
    EXPECT_EQ(World.Appointments().Count(), 7);
    EXPECT_EQ(deviceDates(), expected);
}
