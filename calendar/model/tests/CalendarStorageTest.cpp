/*
 * Checks that calendar items survive the way from the record files into memory and back, down to
 * single lines and bytes. Calendar.dat holds single items and individually changed occurrences,
 * Recur.dat the series. The usual course is to take the folder's bytes, load, change an item, send
 * a verb through Request and save. Request carries the item's values to its record, so a changed
 * item alone is not yet stored. The results are then compared as line differences, or by loading a
 * copy of the folder into a second world.
 */
#include "support/CalendarStorageWorld.h"

#include "calendar/model/CvdAttachmentList.h"
#include "calendar/model/CvdRecurrenceEditor.h"

#include <gtest/gtest.h>

namespace {

// Notes may span several lines. Writing their breaks as visible text keeps each item on one line
// of the dump.
QString EscapedLines(QString text)
{
    return text.replace(QStringLiteral("\r"), QStringLiteral("\\r")).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
}

// Writes one item as a single line with bars between the fields. An occurrence counts as generated
// when it has a series id but no changed fields of its own, and its id is then replaced by a star.
// A changed occurrence has a stored record, so its id is compared like that of a single item.
QString DumpItem(const QString& kind, const TvdCustomEvent& item)
{
    // Generated occurrences get new ids at every load.
    const bool generated = !item.RecurrenceID().isEmpty() && item.ExceptionFields.isEmpty();
    QStringList fields{kind, generated ? QStringLiteral("*") : item.EventID(), item.Subject(),
                       StoredMoment(item.StartDateTime())};
    // Event kind 0 is an appointment with an end, an all-day flag and a location. Anything else is
    // dumped as a task with its due date and progress.
    if (item.EventKind() == 0)
        fields << StoredMoment(item.EndDateTime()) << (item.AllDay() ? "all-day" : "timed") << item.Location();
    else
        fields << StoredMoment(item.DueDate()) << item.Priority() << QString::number(item.PercentComplete())
               << (item.Complete() ? "done" : "open");
    // ExceptionFields is kept with a leading blank, as in "ExceptionFields= Location", hence the
    // trimming.
    fields << (item.PrivateEvent() ? "private" : "public") << EscapedLines(item.Notes())
           << QStringLiteral("%1 %2 %3").arg(item.Font().Name()).arg(item.Font().Size()).arg(item.Font().Color(), 0, 16)
           << item.RecurrenceID() << item.ExceptionFields.trimmed() << item.Attachments->Paths().join(u';');
    return fields.join(u'|');
}

// Appointments first, then tasks, each in the order of its collection. A change in load order
// therefore shows up against the golden file too.
QStringList Dump(TCalendarStorageWorld& w)
{
    QStringList lines;
    for (int i = 0; i < w.Appointments().Count(); ++i)
        lines.append(DumpItem(QStringLiteral("appt"), *w.Appointments().GetItem(i)));
    for (int i = 0; i < w.Tasks().Count(); ++i)
        lines.append(DumpItem(QStringLiteral("task"), *w.Tasks().GetItem(i)));
    return lines;
}

std::string Golden(const QString& name)
{
    return ReadFileBytes(QString(SORLA_TEST_DATA) + u'/' + name).toStdString();
}

// Ends with a line break after the last line as well, the way the golden file does.
std::string Lines(const QStringList& lines)
{
    return QString(lines.join(u'\n') + u'\n').toStdString();
}

} // namespace

TEST(CalendarStorage, TheHandWrittenFolderLoadsIntoTheGoldenItemsUnderBothProfiles)
{
    // One golden file serves both profiles: what is read from the stored times and dates must not
    // depend on the user's own formats.
    for (const TFormatProfile& profile : {UsProfile(), GermanProfile()}) {
        TCalendarStorageWorld w(profile);
        w.Loaded();
        EXPECT_EQ(Lines(Dump(w)), Golden(QStringLiteral("calendar_folder.dump")));
        EXPECT_TRUE(w.Db().LoadFailures().isEmpty());
    }
}

namespace {

// The lines that left and the lines that came, each once per occurrence, in
// file order; generated ids are shown as "*".
QStringList LineChanges(const QByteArray& before, const QByteArray& after)
{
    // Drops carriage returns and blank lines, so neither shows as a change. An EventID line of
    // more than 20 characters, meaning an id longer than 12, counts as generated and is masked.
    // Short ids such as A1 or X1 stay readable.
    auto lines = [](const QByteArray& text) {
        QStringList result;
        for (const QByteArray& line : text.split('\n')) {
            QString l = QString::fromLatin1(line).remove(u'\r');
            if (l.startsWith(QLatin1String("EventID=")) && l.size() > 20)
                l = QStringLiteral("EventID=*");
            if (!l.isEmpty())
                result.append(l);
        }
        return result;
    };
    QStringList left = lines(before);
    QStringList came = lines(after);
    QStringList changes;
    // Cancels equal lines one for one. With a, a, b before and a, b, c after, one a and the b
    // cancel, leaving -a and +c. Lines that merely changed places cancel too, so an empty result
    // does not prove that the bytes are equal.
    for (const QString& line : lines(before))
        if (came.removeOne(line))
            left.removeOne(line);
    for (const QString& line : left)
        changes.append(u'-' + line);
    for (const QString& line : came)
        changes.append(u'+' + line);
    return changes;
}

// Copies both files into memory at the moment it is built. It has to be taken before the save it
// is compared with.
struct TFolderBytes {
    explicit TFolderBytes(const TCalendarStorageWorld& w)
        : Calendar(ReadFileBytes(w.Path(QStringLiteral("Calendar.dat")))),
          Recur(ReadFileBytes(w.Path(QStringLiteral("Recur.dat"))))
    {
    }
    QByteArray Calendar, Recur;
};

// Reads the folder again now and lists the differences of both files under their names, in the
// same layout as Expect.
std::string Changes(const TCalendarStorageWorld& w, const TFolderBytes& before)
{
    const TFolderBytes after(w);
    return QString(QStringLiteral("Calendar.dat\n") + LineChanges(before.Calendar, after.Calendar).join(u'\n')
                   + QStringLiteral("\nRecur.dat\n") + LineChanges(before.Recur, after.Recur).join(u'\n'))
        .toStdString();
}

// Builds the text that Changes returns. Two empty lists give just the two file names, which stands
// for no change.
std::string Expect(const QStringList& calendar, const QStringList& recur)
{
    return QString(QStringLiteral("Calendar.dat\n") + calendar.join(u'\n') + QStringLiteral("\nRecur.dat\n")
                   + recur.join(u'\n'))
        .toStdString();
}

// An error text fails the test even when the save reports success. The result goes back to the
// caller, who can stop on it.
bool Save(TCalendarStorageWorld& w)
{
    QString error;
    const bool saved = w.Db().SaveResources(&error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return saved;
}

} // namespace

TEST(CalendarStorage, AnUntouchedLoadSavesNothingAndAForcedSaveIsByteIdentical)
{
    TCalendarStorageWorld w;
    const TFolderBytes before(w);
    TFrmCalendarDB& db = w.Loaded();
    EXPECT_TRUE(db.MainDataSet()->Saved);
    EXPECT_TRUE(db.MainRecurrenceFile()->Saved);
    // Times are taken after loading and compared after the save, which shows that an unchanged
    // data set does not touch its file at all.
    const auto times = std::pair(ExactFileTime(w.Path("Calendar.dat")), ExactFileTime(w.Path("Recur.dat")));
    ASSERT_TRUE(Save(w));
    EXPECT_EQ(std::pair(ExactFileTime(w.Path("Calendar.dat")), ExactFileTime(w.Path("Recur.dat"))), times);
    // Saving the data sets directly writes them although they are marked as saved, which tests the
    // writer itself.
    ASSERT_TRUE(db.MainDataSet()->Save());
    ASSERT_TRUE(db.MainRecurrenceFile()->Save());
    EXPECT_EQ(Changes(w, before), Expect({}, {}));
    // Compares raw bytes because the line comparison before it cannot see moved lines, blank lines
    // or changed line ends.
    EXPECT_TRUE(TFolderBytes(w).Calendar == before.Calendar && TFolderBytes(w).Recur == before.Recur);
}

TEST(CalendarStorage, EditingASingleItemRewritesOnlyItsChangedLines)
{
    TCalendarStorageWorld w;
    const TFolderBytes before(w);
    w.Loaded();
    TvdAppointment* item = w.BySubject(QStringLiteral("Budget review"));
    ASSERT_TRUE(item);
    // The equals sign is deliberate: it separates name from value in the file, so inside a value
    // it has to be written as =3D.
    item->SetSubject(QStringLiteral("Budget review = final"));
    bool success = false;
    w.Request(item, davUpdate, success);
    EXPECT_TRUE(success);
    ASSERT_TRUE(Save(w));
    // Removed lines come first, then the added ones, each group in file order. Apart from the
    // subject, the Modified mark alone goes from 0 to 1.
    EXPECT_EQ(Changes(w, before), Expect({"-Subject=Budget review", "-Modified=0", "+Subject=Budget review =3D final",
                                          "+Modified=1"},
                                         {}));
}

TEST(CalendarStorage, TheFirstOwnChangeOfAnOccurrenceAddsARecordAndAnExceptionDate)
{
    TCalendarStorageWorld w;
    const TFolderBytes before(w);
    w.Loaded();
    TvdAppointment* item = w.BySubject(QStringLiteral("Standup"), kStorageMonday + 1);
    ASSERT_TRUE(item);
    // Setting a value on an occurrence notes the field's name in ExceptionFields, which is what
    // turns it from a generated into a changed one.
    item->SetLocation(QStringLiteral("Hall"));
    ASSERT_EQ(item->ExceptionFields.trimmed(), QStringLiteral("Location"));
    // The editor's post stores the new value.
    bool success = false;
    w.Request(item, davUpdate, success);
    ASSERT_TRUE(success);
    ASSERT_TRUE(Save(w));
    const QString changes = QString::fromStdString(Changes(w, before));
    EXPECT_TRUE(changes.contains(QStringLiteral("+Location=Hall"))) << changes.toStdString();
    EXPECT_TRUE(changes.contains(QStringLiteral("+ExceptionFields= Location"))) << changes.toStdString();
    // The list begins with an added header, so no existing line of Calendar.dat was removed. The
    // occurrence gets a record of its own, the thirteenth.
    EXPECT_TRUE(changes.startsWith(QStringLiteral("Calendar.dat\n+[13]\n"))) << changes.toStdString();
    // The dates are whole day numbers with =0D=0A, an encoded line break, after each. 45293 is the
    // Tuesday just changed, put in its place by order. Without it the series would generate that
    // day a second time beside the stored record.
    EXPECT_TRUE(changes.endsWith(QStringLiteral("Recur.dat\n-R_ExceptDates=45294=0D=0A45296=0D=0A\n-Modified=0\n"
                                                "+Modified=1\n+R_ExceptDates=45293=0D=0A45294=0D=0A45296=0D=0A")))
        << changes.toStdString();
    // Read back, the occurrence is the changed one and the series skips its day.
    TCalendarStorageWorld again;
    // Loading a copy in a second world proves that the result comes from the files and not from
    // what the first world still holds.
    CopyFolder(w.Dir.path(), again.Dir.path());
    again.Loaded();
    TvdAppointment* read = again.BySubject(QStringLiteral("Standup"), kStorageMonday + 1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Location(), QStringLiteral("Hall"));
    // The stored record takes the place of the generated occurrence, so the number of appointments
    // stays the same.
    EXPECT_EQ(again.Appointments().Count(), w.Appointments().Count());
}

TEST(CalendarStorage, DeletingOneOccurrenceRecordsItsDate)
{
    TCalendarStorageWorld w;
    const TFolderBytes before(w);
    w.Loaded();
    // Answers the question between occurrence and series. With 1 just this occurrence goes, as the
    // result below shows.
    w.Dialogs.TwoOptionsAnswer = 1;
    TvdAppointment* item = w.BySubject(QStringLiteral("Standup"), kStorageMonday + 3);
    ASSERT_TRUE(item);
    ASSERT_TRUE(w.Appointments().DeleteAppointment(item, false, false));
    ASSERT_TRUE(Save(w));
    // The series rule stays and gains the date 45295, which is the Monday's 45292 plus 3.
    // Calendar.dat does not change, since a generated occurrence has no record there.
    EXPECT_EQ(Changes(w, before), Expect({}, {"-R_ExceptDates=45294=0D=0A45296=0D=0A", "-Modified=0",
                                              "+Modified=1", "+R_ExceptDates=45294=0D=0A45295=0D=0A45296=0D=0A"}));
}

TEST(CalendarStorage, DeletingAChangedOccurrenceTakesItsRecordAlong)
{
    TCalendarStorageWorld w;
    w.Loaded();
    w.Dialogs.TwoOptionsAnswer = 1;
    TvdAppointment* item = w.BySubject(QStringLiteral("Standup in the big room"));
    ASSERT_TRUE(item);
    ASSERT_TRUE(w.Appointments().DeleteAppointment(item, false, false));
    ASSERT_TRUE(Save(w));
    // A changed occurrence has its own record, X1, which has to go as well or it would come back
    // at the next load.
    EXPECT_FALSE(ReadFileBytes(w.Path("Calendar.dat")).contains("EventID=X1"));
    TCalendarStorageWorld again;
    CopyFolder(w.Dir.path(), again.Dir.path());
    again.Loaded();
    EXPECT_FALSE(again.BySubject(QStringLiteral("Standup in the big room")));
    // The day remains among the exception dates, so no plain Standup appears in place of the
    // deleted one.
    EXPECT_FALSE(again.BySubject(QStringLiteral("Standup"), kStorageMonday + 2));
}

TEST(CalendarStorage, DeletingASeriesRemovesEveryRecordWithItsIdFromBothFiles)
{
    TCalendarStorageWorld w;
    w.Loaded();
    TvdAppointment* item = w.BySubject(QStringLiteral("Standup"), kStorageMonday);
    ASSERT_TRUE(item);
    bool success = false;
    // The verb is sent with one occurrence but works on the series id: records of S1 leave both
    // files, while series S2 and the single item A1 stay.
    w.Request(item, davDeleteSeries, success);
    EXPECT_TRUE(success);
    ASSERT_TRUE(Save(w));
    const TFolderBytes after(w);
    EXPECT_FALSE(after.Calendar.contains("RecurrenceID=S1"));
    EXPECT_FALSE(after.Recur.contains("RecurrenceID=S1"));
    EXPECT_TRUE(after.Recur.contains("RecurrenceID=S2"));
    EXPECT_TRUE(after.Calendar.contains("EventID=A1"));
}

TEST(CalendarStorage, DetachingAnOccurrenceMakesItASingleItem)
{
    TCalendarStorageWorld w;
    w.Loaded();
    TvdAppointment* item = w.BySubject(QStringLiteral("Standup"), kStorageMonday + 5);
    ASSERT_TRUE(item);
    bool success = false;
    // The item itself lives on without a series id, and the rule of S1 disappears from Recur.dat.
    w.Request(item, davDetachSeries, success);
    EXPECT_TRUE(success);
    EXPECT_TRUE(item->RecurrenceID().isEmpty());
    ASSERT_TRUE(Save(w));
    const TFolderBytes after(w);
    EXPECT_FALSE(after.Recur.contains("RecurrenceID=S1"));
    // Opens the written file with a data set of its own, so the check does not depend on the
    // records held by the database.
    TtwFileDataSet file(w.Path("Calendar.dat"));
    ASSERT_TRUE(file.LocateRecord(QStringLiteral("EventID"), item->EventID(), 0));
    EXPECT_EQ(file.FieldByName(QStringLiteral("Subject")).AsString(), QStringLiteral("Standup"));
    EXPECT_EQ(file.FieldByName(QStringLiteral("RecurrenceID")).AsString(), QString());
}

TEST(CalendarStorage, ANewSeriesLeavesNoEmptyHeader)
{
    TCalendarStorageWorld w;
    w.Loaded();
    TvdAppointment* item = w.Appointments().AddAppointment(
        QStringLiteral("9:00 AM"), QStringLiteral("9:30 AM"), false, false, -1, false, false, false,
        QStringLiteral("Appt"), QStringLiteral("Weekly sync"), kStorageMonday + 7, kStorageMonday + 7);
    ASSERT_TRUE(item);
    // Added outside a view, the item is stored at once as a single one.
    ASSERT_TRUE(w.Db().MainDataSet()->LocateRecord(QStringLiteral("EventID"), item->EventID(), 0));
    // The steps build on each other: the rule is created for the item, then given its start, end
    // and weekday, and at last generates its occurrences within the given range.
    auto* rules = static_cast<TvdRecurrences*>(w.Appointments().Recurrences());
    TvdRecurrence* rule = rules->AddRecurrence(item, rrWeekly);
    // The start carries the time as a fraction, 9 / 24 for 9:00, while the end is a plain date.
    rule->SetStartDate(kStorageMonday + 7 + 9.0 / 24);
    rule->SetEndDate(kStorageMonday + 35);
    rule->SetModifier(QStringLiteral("MO"));
    rule->SetDuration(-1);
    ASSERT_TRUE(rule->GenerateSeries(item, 0, kStorageMonday, kStorageMonday + 60, true));
    ASSERT_TRUE(Save(w));
    const TFolderBytes after(w);
    // Turning the item into a series moves its record: it leaves Calendar.dat and appears once in
    // Recur.dat.
    EXPECT_FALSE(after.Calendar.contains("Weekly sync"));
    EXPECT_EQ(after.Recur.count("Subject=Weekly sync"), 1);
    // A header directly followed by another bracket would be a record without fields. The new
    // record is number 3 and begins with its EventID.
    EXPECT_FALSE(after.Recur.contains("[3]\r\n[")) << after.Recur.toStdString();
    EXPECT_TRUE(after.Recur.contains("[3]\r\nEventID="));
}

// The dates a user picks for a custom series are the series: saved and read
// back, they are its dates; a series of another rule writes no such field.
TEST(CalendarStorage, ACustomSeriesKeepsTheDatesTheEditorChose)
{
    TCalendarStorageWorld w{UsProfile(), QString()};
    w.Loaded();
    auto* rules = static_cast<TvdRecurrences*>(w.Appointments().Recurrences());
    // Creates an item, lets the editor model fill in its rule the way a user would, and generates
    // the series. Used for a custom and for a weekly rule, so the two can be compared in one file.
    const auto series = [&](const char* subject, int rule, const QList<TDateTime>& custom) {
        TvdAppointment* item = w.Appointments().AddAppointment(
            QStringLiteral("9:00 AM"), QStringLiteral("9:30 AM"), false, false, -1, false, false, false,
            QStringLiteral("Appt"), QLatin1String(subject), kStorageMonday + 2, kStorageMonday + 2);
        TvdRecurrence* r = rules->AddRecurrence(item, TvdRecurrenceRule(rule));
        TvdRecurrenceEditorSetup setup;
        setup.StartTime = QStringLiteral("9:00 AM");
        setup.EndTime = QStringLiteral("9:30 AM");
        setup.StartDate = kStorageMonday + 2;
        setup.Rule = rule;
        {
            // The editor lives in its own block and is gone before the series is generated, so the
            // dates must have reached the rule through OkClick.
            TRecurrenceEditorModel editor(r, setup);
            editor.FormShow();
            for (const TDateTime day : custom)
                editor.AddCustomDate(day);
            editor.OkClick();
        }
        ASSERT_TRUE(r->GenerateSeries(item, 0, kStorageMonday, kStorageMonday + 60, true));
    };
    // Gaps of 7 and 14 days, which no plain weekly rule produces. If the dates were lost, the
    // series could not come out the same by chance.
    const QList<TDateTime> chosen{kStorageMonday + 2, kStorageMonday + 9, kStorageMonday + 23};
    series("Dentist", rrCustom, chosen);
    series("Gym", rrWeekly, {});
    // Collects the days of the custom series without their times and checks that each starts at
    // 9:00, which is 9 / 24 of a day. Sorting makes the order in the collection irrelevant.
    const auto days = [](TCalendarStorageWorld& world) {
        QList<TDateTime> list;
        for (int i = 0; i < world.Appointments().Count(); ++i) {
            const TvdAppointment* item = world.Appointments().GetItem(i);
            if (item->Subject() == u"Dentist") {
                list << std::floor(item->StartDate());
                EXPECT_EQ(item->StartDateTime() - std::floor(item->StartDate()), 9.0 / 24);
            }
        }
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(days(w), chosen);
    ASSERT_TRUE(Save(w));
    // Two series were saved but just one field with dates is written: the weekly rule has none.
    EXPECT_EQ(TFolderBytes(w).Recur.count("R_RecurDates="), 1);

    TCalendarStorageWorld again{UsProfile(), QString()};
    CopyFolder(w.Dir.path(), again.Dir.path());
    again.Loaded();
    EXPECT_EQ(days(again), chosen);
    // The weekly series began on Monday + 2, so Monday + 9 is its second occurrence.
    EXPECT_TRUE(again.BySubject(QStringLiteral("Gym"), kStorageMonday + 9));
}

TEST(CalendarStorage, CompletingATaskInItsColumnStoresPercentComplete)
{
    TCalendarStorageWorld w;
    const TFolderBytes before(w);
    w.Loaded();
    TvdTask* task = nullptr;
    for (int i = 0; i < w.Tasks().Count(); ++i)
        if (w.Tasks().GetItem(i)->Subject() == u"File taxes")
            task = w.Tasks().GetItem(i);
    ASSERT_TRUE(task);
    // Column 0 leaves the task alone and column 1 completes it. No Request follows, because the
    // handler stores the change itself.
    w.Db().CalendarManagerMouseDownTask(*task, 0);
    EXPECT_FALSE(task->Complete());
    w.Db().CalendarManagerMouseDownTask(*task, 1);
    EXPECT_TRUE(task->Complete());
    ASSERT_TRUE(Save(w));
    // Completing sets the progress from 20 to 100 together with the Done field.
    EXPECT_EQ(Changes(w, before), Expect({"-PercentComplete=20", "-Done=0", "-Modified=0", "+Modified=1",
                                          "+PercentComplete=100", "+Done=1"},
                                         {}));
}

TEST(CalendarStorage, ARequestWithoutResourceOrRecordAnswersFalseAndChangesNothing)
{
    TCalendarStorageWorld w;
    const TFolderBytes before(w);
    TFrmCalendarDB& db = w.Loaded();
    // Two ways to have nothing to work on: stray sits in a collection without a calendar, and
    // unknown has an id that no record carries.
    TvdAppointments loose;
    TvdAppointment* stray = static_cast<TvdAppointment*>(loose.Add());
    TvdAppointment* unknown = w.BySubject(QStringLiteral("Budget review"));
    unknown->SetEventID(QStringLiteral("not stored"));
    for (TvdAppointment* item : {stray, unknown}) {
        for (TvdDataActionVerb verb : {davRefresh, davUpdate, davDelete, davActivateResource}) {
            // Starts as true, so the false checked below must have been set by the handler.
            bool success = true;
            db.DataActionDataAction(item, verb, success);
            EXPECT_FALSE(success) << verb;
        }
    }
    // None of the eight refused requests may mark the records as changed, or the next save would
    // write the file.
    EXPECT_TRUE(db.MainDataSet()->Saved);
    ASSERT_TRUE(Save(w));
    EXPECT_EQ(Changes(w, before), Expect({}, {}));
}

TEST(CalendarStorage, ASeriesSavedAHundredTimesKeepsItsStartBytes)
{
    TCalendarStorageWorld w;
    w.Loaded();
    // The stored number counts hundred-thousandths of a day: 45292.41666 is 2024-01-01 and 0.41666
    // of a day. Ten o'clock is 10 / 24 = 0.416666..., so the file holds a slightly shortened
    // value. Reading and writing it again must not shorten it further.
    const QByteArray start = "R_StartDate=4529241666";
    ASSERT_TRUE(ReadFileBytes(w.Path("Recur.dat")).contains(start));
    for (int i = 0; i < 100; ++i) {
        TvdAppointment* item = w.BySubject(QStringLiteral("Standup"), kStorageMonday + 1);
        ASSERT_TRUE(item);
        bool success = false;
        w.Request(item, davUpdate, success);
        ASSERT_TRUE(success);
        ASSERT_TRUE(Save(w));
        // Loads from the file in each round, so the value makes the full trip a hundred times and
        // a small error would add up.
        w.Loaded();
    }
    EXPECT_TRUE(ReadFileBytes(w.Path("Recur.dat")).contains(start));
    TvdRecurrence* rule = w.Rule(QStringLiteral("S1"));
    ASSERT_TRUE(rule);
    // Seen to the minute the start is still 10:00, both in the rule and in a generated occurrence.
    EXPECT_EQ(StoredMoment(rule->StartDate()), QStringLiteral("2024-01-01 10:00"));
    EXPECT_EQ(StoredMoment(w.BySubject(QStringLiteral("Standup"), kStorageMonday + 1)->StartDateTime()),
              QStringLiteral("2024-01-02 10:00"));
}

TEST(CalendarStorage, InvitationsAreMailedOnInsertAndOnChangesThatMatter)
{
    TCalendarStorageWorld w;
    w.Host.Account = QStringLiteral("me@example.org");
    w.Loaded();
    TvdAppointment* item = w.Appointments().AddAppointment(
        QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM"), false, false, -1, false, false, false,
        QStringLiteral("Appt"), QStringLiteral("Kick-off"), kStorageMonday + 8, kStorageMonday + 8);
    // Marks the appointment as an invitation before it is stored, so the insert already finds the
    // code.
    item->SetEventCode(QStringLiteral("invite"));
    bool success = false;
    // Counts the mailed invitations by their entries in the host's log, from the start of the
    // test.
    auto invitations = [&w] { return w.Host.Log.filter(QStringLiteral("invite ")).size(); };
    // The insert mails the first invitation and enters the user's account as the owner.
    w.Request(item, davInsert, success);
    EXPECT_EQ(invitations(), 1);
    EXPECT_EQ(item->EventOwner(), QStringLiteral("me@example.org"));
    // Reminder settings and the editor's mark concern just the user. Three updates pass without
    // another mail.
    item->SetReminderDate(kStorageMonday + 8.5);
    w.Request(item, davUpdate, success);
    item->SetReminder(true);
    w.Request(item, davUpdate, success);
    item->ModifiedByEditor = true;
    w.Request(item, davUpdate, success);
    EXPECT_EQ(invitations(), 1);
    // The start time matters to those invited, so this update mails again and the count goes from
    // 1 to 2.
    item->SetStartTime(QStringLiteral("9:30 AM"));
    w.Request(item, davUpdate, success);
    EXPECT_EQ(invitations(), 2);
}

TEST(CalendarStorage, AFolderInThePlaceOfTheEventsFileIsReportedAndNeverWritten)
{
    TCalendarStorageWorld w(UsProfile(), QString());
    // A folder under the file's name exists but cannot be read as a file, which is different from
    // a file that is missing.
    ASSERT_TRUE(QDir(w.Dir.path()).mkdir(QStringLiteral("Calendar.dat")));
    TFrmCalendarDB& db = w.Loaded();
    // The failure is listed and shown to the user once.
    ASSERT_EQ(db.LoadFailures().size(), 1);
    ASSERT_EQ(w.Prompts.Log.size(), 1);
    EXPECT_TRUE(w.Prompts.Log.at(0).Text.contains(QStringLiteral("could not be read")));
    TvdAppointment* item = w.Appointments().AddAppointment(
        QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM"), false, false, -1, false, false, false,
        QStringLiteral("Appt"), QStringLiteral("Lost?"), kStorageMonday, kStorageMonday);
    bool success = true;
    w.Request(item, davInsert, success);
    // Storing is refused after a failed load. Otherwise a later save could put the few new items
    // in place of what could not be read.
    EXPECT_FALSE(success);
    // The save still reports success: it passes over what it may not write, and creates no
    // Recur.dat either.
    EXPECT_TRUE(Save(w));
    EXPECT_TRUE(QFileInfo(w.Path("Calendar.dat")).isDir());
    EXPECT_FALSE(QFileInfo::exists(w.Path("Recur.dat")));
}

TEST(CalendarStorage, AMissingOrEmptyFolderLoadsNothingAndTheFirstItemCreatesTheFile)
{
    // The first round has no Calendar.dat, the second an empty one. Both count as an empty
    // calendar and not as a failed load.
    for (const bool empty : {false, true}) {
        TCalendarStorageWorld w(UsProfile(), QString());
        if (empty) {
            ASSERT_TRUE(WriteFileBytes(w.Path("Calendar.dat"), QByteArray()));
        }
        w.Loaded();
        EXPECT_EQ(w.Appointments().Count(), 0);
        TvdAppointment* item = w.Appointments().AddAppointment(
            QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM"), false, false, -1, false, false, false,
            QStringLiteral("Appt"), QStringLiteral("First"), kStorageMonday, kStorageMonday);
        bool success = false;
        w.Request(item, davInsert, success);
        ASSERT_TRUE(success);
        ASSERT_TRUE(Save(w));
        // Numbering starts at 1, and the record begins with its EventID directly after the header.
        EXPECT_TRUE(ReadFileBytes(w.Path("Calendar.dat")).startsWith("[1]\r\nEventID="));
    }
}

TEST(CalendarStorage, FindEventByIDSearchesTheMainCalendarOnly)
{
    TCalendarStorageWorld w;
    TFrmCalendarDB& db = w.Loaded();
    // Finds appointments and tasks alike and returns the loaded item itself, not a copy. Case
    // matters: a1 does not find A1.
    EXPECT_EQ(db.FindEventByID(QStringLiteral("A1")), w.BySubject(QStringLiteral("Budget review")));
    EXPECT_EQ(db.FindEventByID(QStringLiteral("T1"))->Subject(), QStringLiteral("File taxes"));
    EXPECT_EQ(db.FindEventByID(QStringLiteral("a1")), nullptr);
    EXPECT_EQ(db.FindEventByID(QStringLiteral("A4")), nullptr);
}

TEST(CalendarStorage, DeletedDeviceIdsAreAppendedToTheDeletionList)
{
    TCalendarStorageWorld w;
    w.Loaded();
    bool success = false;
    TvdAppointment* item = w.BySubject(QStringLiteral("Budget review"));
    // Three items are deleted but two lines result: an item without a device id adds none. The
    // list is appended to at once, without waiting for a save.
    w.Request(item, davDelete, success);
    EXPECT_TRUE(success);
    TvdAppointment* other = w.BySubject(QStringLiteral("No times"));
    w.Request(other, davDelete, success);
    other = w.BySubject(QStringLiteral("Holiday"));
    // Gives the item a device id after loading, to show that the value held by the item is the one
    // written.
    other->PalmRecordID = QStringLiteral("P-18");
    w.Request(other, davDelete, success);
    EXPECT_EQ(ReadFileBytes(w.Path("CalendarDel.dat")), "P-17\r\nP-18\r\n");
}

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

TEST(CalendarStorage, AnIndependentReaderReadsWhatWeWrite)
{
    TCalendarStorageWorld w;
    w.Loaded();
    TvdAppointment* item = w.BySubject(QStringLiteral("Budget review"));
    // Puts an equals sign, a line break, an umlaut and the euro sign into the notes, and brackets
    // into the location. These are what the record format could mistake for its own marks or lose
    // in its encoding.
    item->SetNotes(QStringLiteral("a=b\r\nM\u00fcnchen, 5 \u20ac"));
    item->SetLocation(QStringLiteral("[Room] 4"));
    bool success = false;
    w.Request(item, davUpdate, success);
    TvdAppointment* occurrence = w.BySubject(QStringLiteral("Standup"), kStorageMonday + 1);
    occurrence->SetSubject(QStringLiteral("Standup = moved"));
    w.Request(occurrence, davUpdate, success);
    ASSERT_TRUE(w.Db().SaveResources(nullptr));
    // A separate Python script reads the file, so a mistake made alike in our writer and our
    // reader would still show.
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QString(SORLA_SOURCE_DIR) + QStringLiteral("/calendar/model/tests/RecordFileReader.py"),
                  w.Path("Calendar.dat")});
    ASSERT_TRUE(reader.waitForFinished(30000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QJsonArray records = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    int compared = 0;
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        const TvdCustomEvent* held = w.Db().FindEventByID(record.value(QStringLiteral("eventid")).toString());
        // Records whose id finds no item in the main calendar are passed over. The count at the
        // end makes sure that this does not hide a failure.
        if (!held)
            continue;
        ++compared;
        EXPECT_EQ(record.value(QStringLiteral("subject")).toString(), held->Subject());
        EXPECT_EQ(record.value(QStringLiteral("notes")).toString(), held->Notes());
        // Locations are compared for appointments alone, as tasks are stored by their due date and
        // progress instead.
        if (held->EventKind() == 0) {
            EXPECT_EQ(record.value(QStringLiteral("location")).toString(), held->Location());
        }
        const qint64 stored = record.value(QStringLiteral("startdate")).toString().toLongLong();
        // One stored unit is a hundred-thousandth of a day, 86400 / 100000 = 0.864 seconds.
        // 4529300000 therefore stands for day 45293. Both sides are rounded to whole seconds,
        // because the stored number is coarser than the one in memory.
        EXPECT_EQ(std::llround(stored * 0.864), std::llround(held->StartDate() * 86400)) << held->Subject().toStdString();
    }
    // Without a fixed count the test would pass even if the script returned no records at all.
    EXPECT_EQ(compared, 11);
}

TEST(CalendarStorage, TheComponentsStartWithTheFormsSettings)
{
    TCalendarStorageWorld w(UsProfile(), QString());
    // Takes the database without calling Loaded, so these values come from setting up the
    // components and not from any stored file.
    TFrmCalendarDB& db = w.Db();
    EXPECT_TRUE(db.Reminder.Active());
    EXPECT_EQ(db.Reminder.Interval(), 1);
    EXPECT_EQ(db.Reminder.ColorOverdue, clBtnFace);
    EXPECT_TRUE(db.TimeBlockList.Active());
    EXPECT_TRUE(db.TimeBlockList.TimeBlocks().AlphaBlending) << "blocks are blended over the grid";
    EXPECT_EQ(db.TimeBlockList.TimeBlocks().AlphaBlendValue, 50);
    EXPECT_EQ(db.EventCategoryList.Categories().Count(), 11);
    EXPECT_EQ(db.DateRangeList.DateRanges().Count(), 15);
    EXPECT_EQ(db.ApptTemplateList.ApptTemplates().Count(), 1);
}
