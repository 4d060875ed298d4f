// The calendar item: the exception hook and the verbs it issues, setters,
// copies, event types and the event unit's routines.
#include "TestSupport.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdAttachmentList.h"
#include "calendar/model/CvdDateList.h"
#include "calendar/model/CvdEventExtras.h"
#include "calendar/model/CvdReminder.h"
#include "support/CalendarStandIns.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Midnight of the test day; a fraction added to it is a time of day, so kDay + 0.5 is noon.
const TDateTime kDay = DateTimeUtil::EncodeDate(2026, 3, 10);

// An appointment collection with a recording data action and one series "S1"
// holding one occurrence 09:00-10:00.
struct TSeriesFixture {
    // Members are destroyed in reverse order, so each binding goes before the object it was given,
    // and Appointments goes before Action, whose address it receives. Keep that order when adding
    // members.
    TFixedClock Clock{kDay + 0.5};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{GermanProfile()};
    TRecordingDialogs Dialogs;
    TCalendarDialogsBinding DialogsBinding{Dialogs};
    TRecordingDataAction Action;
    TvdAppointments Appointments;
    // Borrowed pointers into what Appointments holds, set by the constructor and not deleted here.
    TTestSeries* Series = nullptr;
    TvdAppointment* Item = nullptr;

    TSeriesFixture()
    {
        auto recurrences = std::make_unique<TTestRecurrences>();
        // The series pointer is kept before the move because the local unique_ptr is empty
        // afterwards; the series itself stays at the same address.
        Series = recurrences->Add(QStringLiteral("S1"));
        Appointments.SetRecurrences(std::move(recurrences));
        TvdCollection::SetDataAction(&Appointments, &Action);
        // Going through GetItem gives a TvdAppointment pointer without the cast that the result of
        // Add() needs elsewhere.
        Item = Appointments.GetItem(Appointments.Add()->Index());
        Item->SetStartDate(kDay);
        Item->SetStartTime(QStringLiteral("09:00"));
        Item->SetEndDate(kDay);
        Item->SetEndTime(QStringLiteral("10:00"));
        // The link to the series comes after the dates and times. The traces below rely on the
        // item starting with no exception fields, as the expected " Subject" after one change
        // shows.
        Item->SetRecurrenceID(QStringLiteral("S1"));
        // Drops whatever the setup issued, so a test sees the verbs of its own changes.
        Action.Verbs.clear();
    }
};

// One row of the trace table. Before prepares a new fixture and Change is the step under test.
// Verbs is the whole log at the end, so a Before that issues verbs has to clear them itself.
// NewEventID tells whether Change alone replaces the EventID, and ExceptionFields is the exact
// final text, in which a space precedes each name.
struct TVerbCase {
    const char* Why;
    std::function<void(TSeriesFixture&)> Before;
    std::function<void(TSeriesFixture&)> Change;
    QList<int> Verbs;
    bool NewEventID;
    const char* ExceptionFields;
    std::function<bool(TSeriesFixture&)> Check;
};

} // namespace

// Runs each row against its own fixture and compares four things: the verbs issued, whether the
// EventID changed, the recorded field names, and one extra condition on the item or its series.
TEST(EventExceptionHook, VerbTraces)
{
    const auto none = [](TSeriesFixture&) {};
    // The standard first change, used as the Change of several rows and as the Before of those
    // that need an occurrence already turned into an exception.
    const auto subject = [](TSeriesFixture& f) { f.Item->SetSubject(QStringLiteral("Own")); };
    // Verb lists are compared whole and in order, so an empty list demands that nothing was
    // issued. The rows about a later or repeated field run the subject change first and then clear
    // the log, so its 14, 2, 1 does not count against them.
    const TVerbCase cases[] = {
        {"first own change of an occurrence: 14, 2, 1 and a new EventID", none, subject, {14, 2, 1}, true,
         " Subject", [](TSeriesFixture& f) { return f.Series->ExceptionDates.size() == 1; }},
        {"a later field: 1 only, same EventID",
         [&](TSeriesFixture& f) { subject(f); f.Action.Verbs.clear(); },
         [](TSeriesFixture& f) { f.Item->SetLocation(QStringLiteral("Room")); }, {1}, false, " Subject Location",
         [](TSeriesFixture& f) { return f.Item->Location() == QLatin1String("Room"); }},
        {"a recorded field again: nothing",
         [&](TSeriesFixture& f) { subject(f); f.Action.Verbs.clear(); },
         [](TSeriesFixture& f) { f.Item->SetSubject(QStringLiteral("Again")); }, {}, false, " Subject",
         [](TSeriesFixture& f) { return f.Item->Subject() == QLatin1String("Again"); }},
        {"the change event answers false: field changed, nothing recorded",
         [](TSeriesFixture& f) {
             // The handler answers through its bool reference. A false stops the recording and the
             // verbs, but the setter still stores the new subject.
             f.Appointments.OnSetRecurrenceExceptionField = [](TvdCustomEvents*, TvdCustomEvent*, const QString&,
                                                               bool& canSet) { canSet = false; };
         },
         subject, {}, false, "", [](TSeriesFixture& f) { return f.Item->Subject() == QLatin1String("Own"); }},
        {"SuppressExceptionFields records nothing", [](TSeriesFixture& f) { f.Item->SuppressExceptionFields = true; },
         subject, {}, false, "", [](TSeriesFixture& f) { return f.Item->Subject() == QLatin1String("Own"); }},
        {"EditState 1 records nothing", [](TSeriesFixture& f) { f.Item->EditState = esNewInEditor; }, subject, {},
         false, "", [](TSeriesFixture& f) { return f.Item->Subject() == QLatin1String("Own"); }},
        {"a range load in progress stores the text only", [](TSeriesFixture& f) { f.Action.SetLoading(true); },
         subject, {}, false, " Subject", [](TSeriesFixture& f) { return f.Series->ExceptionDates.isEmpty(); }},
        {"series-wide edit refuses a recorded field (Notex)",
         [](TSeriesFixture& f) {
             // With Mode on, a name already in the recorded list blocks its setter: Notex is
             // listed, so SetNotes leaves the notes empty and issues nothing.
             f.Item->ExceptionFields = QStringLiteral(" Notex ReminderDate");
             f.Series->Mode = true;
         },
         [](TSeriesFixture& f) { f.Item->SetNotes(QStringLiteral("series notes")); }, {}, false,
         " Notex ReminderDate", [](TSeriesFixture& f) { return f.Item->Notes().isEmpty(); }},
        {"series-wide edit: Reminder is not refused by ReminderDate",
         [](TSeriesFixture& f) {
             // Reminder is the beginning of the listed ReminderDate, so a plain substring search
             // would wrongly block this setter; names have to match as a whole.
             f.Item->ExceptionFields = QStringLiteral(" Notex ReminderDate");
             f.Series->Mode = true;
         },
         [](TSeriesFixture& f) { f.Item->SetReminder(true); }, {}, false, " Notex ReminderDate",
         [](TSeriesFixture& f) { return f.Item->Reminder(); }},
        {"series-wide edit: Color is not refused by ShowTimeAsColor",
         [](TSeriesFixture& f) {
             // The same rule at the other end of a name: Color is the tail of ShowTimeAsColor and
             // must still be settable.
             f.Item->ExceptionFields = QStringLiteral(" ShowTimeAsColor");
             f.Series->Mode = true;
         },
         [](TSeriesFixture& f) { f.Item->SetColor(clRed); }, {}, false, " ShowTimeAsColor",
         [](TSeriesFixture& f) { return f.Item->Color() == clRed; }},
    };
    for (const TVerbCase& c : cases) {
        // A new fixture for each row keeps handlers, flags and recorded fields from leaking into
        // the next one.
        TSeriesFixture f;
        c.Before(f);
        // Read after Before, because a first change made there already replaces the EventID and
        // would otherwise be counted as the work of Change.
        const QString id = f.Item->EventID();
        c.Change(f);
        EXPECT_EQ(f.Action.Verbs, c.Verbs) << c.Why;
        EXPECT_EQ(f.Item->EventID() != id, c.NewEventID) << c.Why;
        EXPECT_EQ(f.Item->ExceptionFields, QString::fromLatin1(c.ExceptionFields)) << c.Why;
        EXPECT_TRUE(c.Check(f)) << c.Why;
    }
}

// Complete is the tail of PercentComplete, so the first call must still append it. The second call
// finds it as a whole name and leaves the text alone, which keeps the list free of duplicates.
TEST(EventExceptionHook, AddExceptionFieldMatchesWholeNames)
{
    TSeriesFixture f;
    f.Item->ExceptionFields = QStringLiteral(" PercentComplete");
    f.Item->AddExceptionField(QStringLiteral("Complete"), true);
    EXPECT_EQ(f.Item->ExceptionFields, QStringLiteral(" PercentComplete Complete"));
    f.Item->AddExceptionField(QStringLiteral("Complete"), true);
    EXPECT_EQ(f.Item->ExceptionFields, QStringLiteral(" PercentComplete Complete"));
}

TEST(EventExceptionHook, RescheduleRecordsOnlyChangedTimes)
{
    {
        TSeriesFixture f;
        // The fixture's item runs from 09:00 to 10:00 on kDay. The day stays the same here, so the
        // two time names are recorded without the date names.
        ASSERT_TRUE(f.Item->Reschedule(kDay, QStringLiteral("11:00"), kDay, QStringLiteral("12:00"), false));
        EXPECT_EQ(f.Item->ExceptionFields, QStringLiteral(" StartTime EndTime"));
    }
    {
        TSeriesFixture f;
        // Moving by one day as well changes all four values, and they are recorded in the order
        // start date, start time, end date, end time.
        ASSERT_TRUE(f.Item->Reschedule(kDay + 1, QStringLiteral("11:00"), kDay + 1, QStringLiteral("12:00"), false));
        EXPECT_EQ(f.Item->ExceptionFields, QStringLiteral(" StartDate StartTime EndDate EndTime"));
    }
}

TEST(EventExceptionHook, DetachLeavesTheSeries)
{
    TSeriesFixture f;
    EXPECT_TRUE(f.Series->HasOccurrence(f.Item));
    // Records an exception first, so that the check for empty ExceptionFields after detaching has
    // something to prove.
    f.Item->SetSubject(QStringLiteral("Own"));
    f.Item->DetachFromSeries();
    EXPECT_FALSE(f.Series->HasOccurrence(f.Item));
    EXPECT_TRUE(f.Item->ExceptionFields.isEmpty());
    EXPECT_FALSE(f.Item->IsRecurring());
}

TEST(EventExceptionHook, CreateRecurrenceCancelledClearsTheLink)
{
    TSeriesFixture f;
    TvdAppointment* single = static_cast<TvdAppointment*>(f.Appointments.Add());
    single->SetStartDate(kDay);
    single->SetStartTime(QStringLiteral("08:00"));
    // The cast reaches the test double's Series container, whose size shows whether a series was
    // really created.
    auto& recurrences = static_cast<TTestRecurrences&>(*f.Appointments.Recurrences());
    int stages = 0;
    // Counts the calls of the after-create event; a successful creation raises it once.
    f.Appointments.OnAfterCreateRecurrence = [&](TvdCustomEvents*, TvdCustomEvent*, IvdSeries*, int) { ++stages; };
    IvdSeries* made = single->CreateRecurrence();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(stages, 1);
    EXPECT_EQ(static_cast<TTestSeries*>(made)->EndType, 1);
    EXPECT_TRUE(single->IsRecurring());

    TvdAppointment* other = static_cast<TvdAppointment*>(f.Appointments.Add());
    // Taken after the first creation, so it already includes that series and shows any series the
    // cancelled attempt would leave behind.
    const size_t before = recurrences.Series.size();
    // Setting can to false vetoes the creation: the caller gets a null pointer, which it has to
    // check for, and the number of series does not change.
    f.Appointments.OnBeforeCreateRecurrence = [](TvdCustomEvents*, TvdCustomEvent*, bool& can) { can = false; };
    EXPECT_EQ(other->CreateRecurrence(), nullptr);
    EXPECT_EQ(recurrences.Series.size(), before);
}

TEST(EventProperties, Defaults)
{
    // The clock is bound before the item is added because the creation date is taken from it: 0.25
    // is 06:00, and DateCreated must equal that moment exactly.
    TFixedClock clock(kDay + 0.25);
    TCalendarClockBinding bind(clock);
    TFormatProfileBinding profile(GermanProfile());
    TvdAppointments appointments;
    auto* a = static_cast<TvdAppointment*>(appointments.Add());
    EXPECT_EQ(a->Color(), clWindow);
    EXPECT_EQ(a->IconIndex(), -1);
    EXPECT_TRUE(a->Enabled());
    EXPECT_TRUE(a->Visible());
    EXPECT_EQ(a->EditState, esNormal);
    EXPECT_EQ(a->NotesColor, TColor(0xCCFFFF));
    EXPECT_EQ(a->EventID().size(), 36);
    // Equal to its own upper-case form, so the id contains no lower-case letters.
    EXPECT_EQ(a->EventID(), a->EventID().toUpper());
    EXPECT_EQ(a->DateCreated(), kDay + 0.25);
    EXPECT_TRUE(a->WarnReminderFail());
    EXPECT_EQ(a->ShowTimeAs(), QStringLiteral("Busy"));
    EXPECT_EQ(a->ShowTimeAsColor(), TColor(16711680));
    EXPECT_EQ(a->EventIndex(), 0);
    EXPECT_EQ(a->EventKind(), 0);
    EXPECT_EQ(a->Font().Name(), QStringLiteral("Tahoma"));
}

TEST(EventProperties, SetterSideEffects)
{
    TFormatProfileBinding profile(GermanProfile());
    TStandInGrid grid;
    TvdAppointments appointments;
    appointments.SetGrid(&grid);
    auto* a = static_cast<TvdAppointment*>(appointments.Add());

    for (const char* end : {"", "0"}) {
        // Sets a real time again on each pass, so 23:59 has to come from the empty or "0" text
        // that follows and not from the pass before.
        a->SetEndTime(QStringLiteral("10:00"));
        a->SetEndTime(QLatin1String(end));
        EXPECT_EQ(a->EndTime(), QStringLiteral("23:59")) << "end time \"" << end << "\"";
    }
    // The date setters drop the time part: 0.75 is 18:00, yet the stored date is midnight.
    a->SetStartDate(kDay + 0.75);
    EXPECT_EQ(a->StartDate(), kDay) << "whole day";
    a->SetReminderDate(kDay + 0.3);
    EXPECT_EQ(a->ReminderDate(), kDay);

    // The setters above may have repainted already, so the counts are compared with this starting
    // value.
    const int before = grid.Invalidations;
    a->SetColor(a->Color());
    EXPECT_EQ(grid.Invalidations, before) << "same colour: no repaint";
    a->SetColor(clRed);
    EXPECT_EQ(grid.Invalidations, before + 1);

    // Setting the text also replaces the matching colour, so the two do not need to be set
    // separately.
    a->SetShowTimeAs(QStringLiteral("Out of Office"));
    EXPECT_EQ(a->ShowTimeAsColor(), TColor(255));

    TvdReminderEvents list;
    appointments.SetReminderList(&list);
    a->SetEndDate(kDay);
    // Order matters from here on. While the item is complete, SetReminder(true) is refused; once
    // Complete is taken back, the same call sets the flag and enters the item in the reminder
    // list, and SetReminder(false) takes it out again.
    a->SetComplete(true);
    a->SetReminder(true);
    EXPECT_FALSE(a->Reminder()) << "a completed item takes no reminder";
    a->SetComplete(false);
    a->SetReminder(true);
    EXPECT_TRUE(a->Reminder());
    EXPECT_TRUE(list.Contains(a));
    a->SetReminder(false);
    EXPECT_FALSE(list.Contains(a));
}

TEST(EventProperties, ApplyEventType)
{
    TFormatProfileBinding profile(GermanProfile());
    TvdAppointments appointments;
    // The lookup ignores case. It returns the collection's own entry, so the changes below take
    // effect when the type is applied by name.
    TvdEventType* call = appointments.GetEventTypes().FindByName(QStringLiteral("call"));
    ASSERT_NE(call, nullptr);
    call->Color = clYellow;
    call->Location = QStringLiteral("Phone");
    call->ShowTimeAs = QStringLiteral("Tentative");
    call->CategoryIndex = 3;
    auto* a = static_cast<TvdAppointment*>(appointments.Add());
    a->SetEventTypeName(QStringLiteral("Call"));
    // The test sets no subject on the type or the item, so this text comes from the collection's
    // built-in Call type.
    EXPECT_EQ(a->Subject(), QStringLiteral("New Phone Call"));
    EXPECT_EQ(a->Color(), clYellow);
    EXPECT_EQ(a->Location(), QStringLiteral("Phone"));
    EXPECT_EQ(a->ShowTimeAs(), QStringLiteral("Tentative"));
    EXPECT_EQ(a->CategoryIndex(), 3);

    auto* b = static_cast<TvdAppointment*>(appointments.Add());
    // Applying a type fills in the subject when there is none; one set beforehand must survive.
    b->SetSubject(QStringLiteral("Mine"));
    b->SetEventTypeName(QStringLiteral("Call"));
    EXPECT_EQ(b->Subject(), QStringLiteral("Mine")) << "a subject is kept";
}

TEST(EventProperties, AssignAndCopySeriesFields)
{
    TSeriesFixture f;
    TvdAppointment* source = f.Item;
    // Without this, each setter would count as an own change of an occurrence, record its field
    // and give the source a new EventID.
    source->SuppressExceptionFields = true;
    source->SetSubject(QStringLiteral("Source"));
    source->SetRunFileName(QStringLiteral("/bin/true"));
    source->ShareID = QStringLiteral("SHARE");
    source->Attachments->Add(QStringLiteral("/tmp/a.txt"));
    source->SuppressExceptionFields = false;

    auto* copy = static_cast<TvdAppointment*>(f.Appointments.Add());
    // Assign carries the contents over but not what ties an item to its identity or series:
    // EventID, RecurrenceID and the run file name are left out.
    copy->Assign(*source);
    EXPECT_EQ(copy->Subject(), QStringLiteral("Source"));
    EXPECT_EQ(copy->ShareID, QStringLiteral("SHARE"));
    EXPECT_EQ(copy->Attachments->Count(), 1);
    EXPECT_NE(copy->EventID(), source->EventID()) << "the copy keeps its own id";
    EXPECT_TRUE(copy->RecurrenceID().isEmpty()) << "and stays outside the series";
    EXPECT_TRUE(copy->RunFileName().isEmpty());
    EXPECT_FALSE(copy->WarnReminderFail()) << "read from a recurring source";
    EXPECT_EQ(copy->StartDateTime(), source->StartDateTime());

    auto* member = static_cast<TvdAppointment*>(f.Appointments.Add());
    // Unlike Assign, this carries the RecurrenceID too, and the new item becomes an occurrence of
    // the same series.
    member->CopySeriesFields(*source);
    EXPECT_EQ(member->RecurrenceID(), QStringLiteral("S1"));
    EXPECT_EQ(member->ShareID, QStringLiteral("SHARE"));
    EXPECT_EQ(member->Subject(), QStringLiteral("Source"));
    EXPECT_TRUE(f.Series->HasOccurrence(member));
}

TEST(EventProperties, BrokenTimeTextsFallBack)
{
    TFormatProfileBinding profile(GermanProfile());
    TvdAppointments appointments;
    auto* a = static_cast<TvdAppointment*>(appointments.Add());
    a->SetStartDate(kDay);
    a->SetStartTime(QStringLiteral("not a time"));
    a->SetEndDate(kDay);
    EXPECT_EQ(a->StartDateTime(), kDay) << "an unreadable start reads as the day";
    a->SetReminderDate(kDay);
    a->SetReminderTime(QStringLiteral("25:99"));
    // The two readers treat an unreadable time differently. ReminderMoment returns no value, so a
    // caller can tell, while GetReminderDateTime falls back to midnight of the reminder date.
    EXPECT_FALSE(a->ReminderMoment().has_value());
    EXPECT_EQ(a->GetReminderDateTime(), kDay);
}

TEST(EventTypes, LookupsAndCopies)
{
    TvdEventTypes types;
    TvdEventType* t = types.Add();
    t->TypeName = QStringLiteral("Meeting");
    t->CategoryIndex = 4;
    // Caption was not set, so the type name stands in for it, both in this lookup and in what
    // Caption() returns on the copy below.
    EXPECT_EQ(types.FindByCaption(QStringLiteral("MEETING")), t) << "empty caption matches by type name";
    EXPECT_EQ(types.IndexOfType(QStringLiteral("meeting")), 0);
    EXPECT_EQ(types.IndexOfType(QStringLiteral("other")), -1);
    TvdEventTypes copy;
    copy.Assign(types);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.GetItem(0)->Caption(), QStringLiteral("Meeting"));
    EXPECT_EQ(copy.GetItem(0)->CategoryIndex, 0) << "category indexes are not carried";
    // Index 5 is outside a list of one type, which gives an empty name instead of a failure. The
    // default appointment type has its own index and is not affected.
    types.DefaultTaskTypeIndex = 5;
    EXPECT_TRUE(types.GetDefaultTaskTypeName().isEmpty());
    EXPECT_EQ(types.GetDefaultApptTypeName(), QStringLiteral("Meeting"));

    TvdAppointments appointments;
    EXPECT_EQ(appointments.GetEventTypes().Count(), 3);
    EXPECT_EQ(appointments.GetEventTypes().GetDefaultTaskTypeName(), QStringLiteral("ToDo"));
    TvdEventTypeList shared;
    // A shared list replaces the collection's three built-in types instead of adding to them, so
    // an empty one leaves no types.
    appointments.SetEventTypeList(&shared);
    EXPECT_EQ(appointments.GetEventTypes().Count(), 0);
}

TEST(EventUnitRoutines, LeadsAndCodes)
{
    // Leads are fractions of a day: 0.25 is six hours, at index 11, and 7.0 is a week, at index
    // 24. 25.0 / 1440 is 25 minutes, which matches no entry and gives -1.
    EXPECT_EQ(ReminderLeadIndexOf(0.25), 11);
    EXPECT_EQ(ReminderLeadIndexOf(25.0 / 1440), -1);
    EXPECT_EQ(ReminderLeadIndexOf(7.0), 24);
    // Codes are read in any case. This is not the inverse of WeekdayCode: "su" gives 0 here, while
    // WeekdayCode(0) gives an empty text.
    EXPECT_EQ(WeekdayFromCode(QStringLiteral("su")), 0);
    EXPECT_EQ(WeekdayFromCode(QStringLiteral("WN")), 9);
    QString code = QStringLiteral("keep");
    // A number without a code leaves the caller's string as it was, so a caller must preset it; 0,
    // by contrast, empties it.
    WeekdayCode(12, code);
    EXPECT_EQ(code, QStringLiteral("keep"));
    WeekdayCode(2, code);
    EXPECT_EQ(code, QStringLiteral("MO"));
    WeekdayCode(0, code);
    EXPECT_TRUE(code.isEmpty());
    TFormatProfileBinding profile(UsProfile());
    QString name;
    DayCodeName(QStringLiteral("SU"), name);
    EXPECT_EQ(name, QStringLiteral("Sunday"));
    DayCodeName(QStringLiteral("WD"), name);
    EXPECT_EQ(name, QStringLiteral("weekday"));
    // An empty code overwrites the earlier "weekday" with "day", so the output does not keep its
    // old value as it does in WeekdayCode(12).
    DayCodeName(QString(), name);
    EXPECT_EQ(name, QStringLiteral("day"));
    DayCodeName(QStringLiteral("XX"), name);
    EXPECT_EQ(name, QStringLiteral("day"));
}

TEST(EventUnitRoutines, Dialogs)
{
    TRecordingDialogs dialogs;
    TCalendarDialogsBinding bind(dialogs);
    dialogs.TwoOptionsAnswer = 2;
    EXPECT_EQ(AskRecurringChoice(), 2);
    EXPECT_EQ(dialogs.Log.first(),
              QStringLiteral("two options: Confirm Delete|Do you want to delete all occurrences of the recurring "
                             "appointment, or just this one?"));
    // With no conflicts to show the answer is 0, and the second argument may be left out.
    EXPECT_EQ(ShowConflictDialog({}), 0);
    TvdAppointments appointments;
    auto* a = static_cast<TvdAppointment*>(appointments.Add());
    a->SetStartDate(kDay);
    dialogs.ConflictAnswer = 3;
    TvdDateList skipped;
    // With answer 3, the start date of the conflicting appointment is added to the caller's list.
    EXPECT_EQ(ShowConflictDialog({a}, &skipped), 3);
    EXPECT_EQ(skipped.Count(), 1);
    EXPECT_EQ(skipped.GetDate(0), kDay);
}
