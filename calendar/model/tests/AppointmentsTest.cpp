// Appointments: rescheduling, the conflict check to the minute, the hooks
// without a view, lookups, clipboard and sharing into other calendars.
#include "TestSupport.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdEventExtras.h"
#include "calendar/model/CvdResources.h"
#include "support/CalendarStandIns.h"

#include <gtest/gtest.h>

namespace {

// A TDateTime counts days: whole numbers are dates and the fraction is the time of day. Adding 1
// to kDay is therefore the next day at midnight.
const TDateTime kDay = DateTimeUtil::EncodeDate(2026, 3, 10);

// Divides the minutes since midnight by the 1440 minutes of a day. At(9, 30) is kDay + 570 / 1440,
// and At(14, 0, 3) is 14:00 three days after kDay.
TDateTime At(int hour, int minute, int dayOffset = 0)
{
    return kDay + dayOffset + (hour * 60 + minute) / 1440.0;
}

// Gives the new item both times through its setters, with no conflict check in between, so a test
// can place items freely and call CheckConflict itself. The cast relies on Add creating the
// collection's own item class.
TvdAppointment* AddAppointment(TvdAppointments& appointments, TDateTime start, TDateTime end)
{
    auto* a = static_cast<TvdAppointment*>(appointments.Add());
    a->SetStartDateTime(start);
    a->SetEndDateTime(end);
    return a;
}

// Member order matters. DialogsBinding refers to Dialogs, so Dialogs has to be built before it and
// destroyed after it.
struct TFixture {
    TFormatProfileBinding Profile{GermanProfile()};
    TRecordingDialogs Dialogs;
    TCalendarDialogsBinding DialogsBinding{Dialogs};
};

} // namespace

TEST(AppointmentReschedule, ValidationAndTexts)
{
    TFixture f;
    TvdAppointments appointments;
    TvdAppointment* a = AddAppointment(appointments, At(9, 0), At(10, 30));
    EXPECT_EQ(a->DurationMinutes(), 90);
    // Setting the length moves the end and leaves the start: 9:00 plus 30 minutes gives 9:30.
    a->SetDurationMinutes(30);
    EXPECT_EQ(a->EndDateTime(), At(9, 30));
    EXPECT_EQ(a->EndDate(), kDay);

    EXPECT_TRUE(a->Reschedule(kDay, QStringLiteral("11:00"), kDay, QStringLiteral("11:00"), false))
        << "equal start and end";
    EXPECT_TRUE(f.Dialogs.Boxes.isEmpty());
    // One minute is enough for a refusal: 10:59 lies before 11:00, while the equal times above
    // passed. The refusal shows one box, beeps once and leaves the 11:00 start in place.
    EXPECT_FALSE(a->Reschedule(kDay, QStringLiteral("11:00"), kDay, QStringLiteral("10:59"), false));
    EXPECT_EQ(f.Dialogs.Boxes, QStringList({"Starting date/time must be before ending date/time!"}));
    EXPECT_EQ(f.Dialogs.Beeps, 1);
    EXPECT_EQ(a->StartTime(), QStringLiteral("11:00")) << "a refused reschedule changes nothing";

    // The end of 11:00 checked here comes from the first successful call, since the refused one
    // stored nothing.
    EXPECT_TRUE(a->Reschedule(kDay, QStringLiteral("08:00"), kDay, QString(), false));
    EXPECT_EQ(a->EndTime(), QStringLiteral("11:00")) << "empty end text keeps EndTime";
    // An end at midnight becomes 23:59 of the same end date. The date does not slip back a day, so
    // the appointment still ends on kDay + 1.
    EXPECT_TRUE(a->Reschedule(kDay, QStringLiteral("08:00"), kDay + 1, QStringLiteral("00:00"), false));
    EXPECT_EQ(a->EndTime(), QStringLiteral("23:59"));
    EXPECT_EQ(a->EndDate(), kDay + 1);

    EXPECT_TRUE(a->MoveToTime(QStringLiteral("14:00"), nullptr, false, kDay + 3));
    EXPECT_EQ(a->StartDateTime(), At(14, 0, 3));
    // EndForStart adds the appointment's present length to whatever start it is given, which makes
    // the two differences equal.
    EXPECT_EQ(a->EndForStart(At(0, 0)) - At(0, 0), a->EndDateTime() - a->StartDateTime());

    // With no grid attached, switching to all-day does not stretch the times: the start stays at
    // 14:00 and the end stays one duration later.
    a->SetAllDay(true);
    EXPECT_TRUE(a->AllDay());
    EXPECT_EQ(a->EndDateTime(), At(14, 0, 3) + a->GetDuration()) << "no grid: only the flag";
}

TEST(AppointmentReschedule, DisplayTextByView)
{
    TFormatProfileBinding profile(UsProfile());
    // Declared before the appointments, so it is destroyed after them and the pointer passed to
    // SetGrid stays valid for their whole life.
    TStandInGrid grid;
    TvdAppointments appointments;
    appointments.SetGrid(&grid);
    TvdAppointment* a = AddAppointment(appointments, At(9, 0), At(10, 0));
    a->SetSubject(QStringLiteral("Talk"));
    // The kind of view decides how much time goes before the subject: none in the one-day and
    // custom views, start and end over seven days, the start alone in a month. The comparison is
    // exact, down to the case of am and AM.
    const struct {
        TViewKind Kind;
        const char* Text;
    } rows[] = {{vk1Day, "Talk"}, {vkCustom, "Talk"}, {vk7Days, "9:00 am - 10:00 AM Talk"}, {vkMonth, "9:00 am Talk"}};
    for (const auto& row : rows) {
        grid.Kind = row.Kind;
        EXPECT_EQ(a->GetDisplayText(), QLatin1String(row.Text)) << row.Kind;
    }
    // The grid is still in month view from the last row, yet the time disappears: an all-day item
    // shows no time there, and its location follows in parentheses.
    a->SetLocation(QStringLiteral("Hall"));
    a->SetAllDay(true);
    EXPECT_EQ(a->GetDisplayText(), QStringLiteral("Talk (Hall)"));
}

TEST(AppointmentConflicts, ToTheMinute)
{
    TFixture f;
    TvdAppointments appointments;
    appointments.SetConflictingAppt(caDisAllowed);
    AddAppointment(appointments, At(9, 0), At(10, 0));
    // The existing item runs from 9:00 to 10:00. A start at 9:57 shares three minutes with it and
    // passes, while 9:56 shares four and conflicts. The same margin holds at the other end, with
    // 9:03 against 9:04. Kind 2 stands for an overlap with another item, 0 for none.
    const struct {
        TDateTime Start, End;
        int Kind;
        const char* Why;
    } rows[] = {
        {At(10, 0), At(11, 0), 0, "back to back"},
        {At(9, 57), At(11, 0), 0, "overlap below the 4-minute margin"},
        {At(9, 56), At(11, 0), 2, "overlap of the margin"},
        {At(8, 0), At(9, 3), 0, "ends 3 minutes in"},
        {At(8, 0), At(9, 4), 2, "ends 4 minutes in"},
        {At(8, 0), At(11, 0), 2, "spans it"},
        {At(9, 0, 1), At(10, 0, 1), 0, "next day"},
    };
    for (const auto& row : rows) {
        QList<TvdCustomEvent*> list;
        // The last argument asks for a silent check, so the result comes back through the return
        // value and the list without a message box.
        const TvdConflict c = appointments.CheckConflict(nullptr, false, row.Start, row.End, &list, true);
        EXPECT_EQ(c.Kind, row.Kind) << row.Why;
        EXPECT_EQ(c.Conflict, row.Kind != 0) << row.Why;
        // A conflict also puts the item it hit into the list, so Kind, Conflict and the list have
        // to agree in each row.
        EXPECT_EQ(list.size(), row.Kind ? 1 : 0) << row.Why;
    }
    EXPECT_TRUE(f.Dialogs.Boxes.isEmpty()) << "silent";
    // 15:00 to 16:00 is far from the item at 9:00. An all-day placement compares days instead of
    // times, so sharing the day is enough.
    EXPECT_TRUE(appointments.CheckConflict(nullptr, true, At(15, 0), At(16, 0), nullptr, true).Conflict)
        << "an all-day placement on the item's day";
}

TEST(AppointmentConflicts, BufferWarningAndNoOverlap)
{
    TFixture f;
    // Declared before the appointments, which are tied to one of these calendars, so the calendar
    // outlives them.
    TvdResources calendars;
    TvdResource* calendar = calendars.AddResource();
    TvdAppointments appointments;
    appointments.SetResource(calendar);
    // The buffer and the conflict setting are put on the calendar here. The appointments pick them
    // up through SetResource.
    calendar->ApptBufferTime = 30;
    calendar->SetConflictingAppt(caDisAllowed);
    TvdAppointment* existing = AddAppointment(appointments, At(9, 0), At(10, 0));
    // The buffer extends the item's end from 10:00 to 10:30. A start at 10:20 falls inside it, and
    // a start at exactly 10:30 is free again.
    EXPECT_TRUE(appointments.CheckConflict(nullptr, false, At(10, 20), At(11, 0), nullptr, true).Conflict)
        << "20 minutes after the end, buffer 30";
    EXPECT_FALSE(appointments.CheckConflict(nullptr, false, At(10, 30), At(11, 0), nullptr, true).Conflict);

    calendar->ApptBufferTime = 0;
    // Not silent this time, so the refusal also shows a box. The recorder keeps title and text as
    // one string with a bar between them.
    EXPECT_TRUE(appointments.CheckConflict(nullptr, false, At(9, 30), At(11, 0), nullptr, false).Conflict);
    EXPECT_EQ(f.Dialogs.Boxes.last(),
              QStringLiteral("Conflicting Appointments|This time slot conflicts with a previously scheduled\r"
                             "appointment!  Please select a different time."));

    calendar->SetConflictingAppt(caWarning);
    EXPECT_EQ(appointments.GetConflictingAppt(), caWarning);
    f.Dialogs.Boxes.clear();
    // Under caWarning the user decides. Accepting sets ConflictAccepted on the existing item, so
    // the second, identical check passes without asking again.
    EXPECT_FALSE(appointments.CheckConflict(nullptr, false, At(9, 30), At(11, 0), nullptr, false).Conflict);
    EXPECT_FALSE(appointments.CheckConflict(nullptr, false, At(9, 30), At(11, 0), nullptr, false).Conflict);
    EXPECT_EQ(f.Dialogs.Boxes.size(), 1) << "asked once per item";
    EXPECT_TRUE(existing->ConflictAccepted);
    // Clearing the flag brings the question back, and this time the answer is No, which turns the
    // overlap into a conflict.
    existing->ConflictAccepted = false;
    f.Dialogs.BoxAnswer = pbNo;
    EXPECT_TRUE(appointments.CheckConflict(nullptr, false, At(9, 30), At(11, 0), nullptr, false).Conflict);

    calendar->SetConflictingAppt(caAllowed);
    // An item marked as not sharing its time overrides the calendar's caAllowed and is reported
    // with a text of its own.
    existing->SetNoOverlap(true);
    f.Dialogs.Boxes.clear();
    EXPECT_TRUE(appointments.CheckConflict(nullptr, false, At(9, 30), At(11, 0), nullptr, false).Conflict);
    EXPECT_EQ(f.Dialogs.Boxes,
              QStringList({"Conflicting Appointments|This time slot is occupied by an appointment or event that\r"
                           "that does not allow shared time span!"}));
    // A silent check under caAllowed leaves Conflict false although the item forbids sharing. The
    // overlap still shows in Kind, so a caller that needs to know has to read Kind too.
    const TvdConflict silent = appointments.CheckConflict(nullptr, false, At(9, 30), At(11, 0), nullptr, true);
    EXPECT_FALSE(silent.Conflict) << "silent under caAllowed";
    EXPECT_EQ(silent.Kind, 2);
}

TEST(AppointmentConflicts, TimeBlocks)
{
    TFixture f;
    TStandInTimeBlocks blocks;
    // A lock from 8:00 to 9:00 that applies to all calendars. Its edges do not count: an
    // appointment may start at 9:00 or end at 8:00.
    blocks.Blocks = {{QStringLiteral("B1"), true, QStringLiteral("08:00"), QStringLiteral("09:00")}};
    TStandInViewControl view;
    view.Blocks = &blocks;
    TStandInGrid grid;
    grid.View = &view;
    TvdAppointments appointments;
    appointments.SetGrid(&grid);
    EXPECT_EQ(appointments.CheckConflict(nullptr, false, At(9, 0), At(10, 0), nullptr, false).Kind, 0)
        << "a block ending at the new start";
    EXPECT_EQ(appointments.CheckConflict(nullptr, false, At(7, 0), At(8, 0), nullptr, false).Kind, 0)
        << "a block starting at the new end";
    // 8:30 lies inside the block. Kind 1 marks a time block, as opposed to 2 for another item.
    const TvdConflict locked = appointments.CheckConflict(nullptr, false, At(8, 30), At(9, 30), nullptr, false);
    EXPECT_EQ(locked.Kind, 1);
    EXPECT_TRUE(locked.Conflict);
    EXPECT_EQ(f.Dialogs.Boxes,
              QStringList({"Timeblock Lock|This time slot is locked by a timeblock! Please try a\rdifferent time."}));
    EXPECT_EQ(appointments.CheckConflict(nullptr, true, At(8, 30), At(9, 30), nullptr, true).Kind, 0)
        << "all-day placements ignore blocks";
    // With AllResources off, the block no longer reaches these appointments, which have no
    // calendar set.
    blocks.Blocks[0].AllResources = false;
    EXPECT_EQ(appointments.CheckConflict(nullptr, false, At(8, 30), At(9, 30), nullptr, true).Kind, 0)
        << "a block of another calendar";

    QList<TvdCustomEvent*> list;
    blocks.Blocks[0].AllResources = true;
    f.Dialogs.Boxes.clear();
    // The check used for recurrences returns 1 for the block and shows the recurrence text instead
    // of the usual lock message.
    EXPECT_EQ(CheckCalendarConflict(appointments, nullptr, list, At(8, 30), At(9, 30)), 1);
    EXPECT_EQ(f.Dialogs.Boxes, QStringList({QLatin1String(kTimeblockRecurrenceConflict)}));
}

TEST(AppointmentHooks, VerbsWithoutAView)
{
    TFixture f;
    TRecordingDataAction action;
    TvdAppointments appointments;
    TvdCollection::SetDataAction(&appointments, &action);
    TvdAppointment* a = AddAppointment(appointments, At(9, 0), At(10, 0));
    appointments.DoAfterCreate(a);
    // The start is changed between opening and closing the edit, and closing it is what sends the
    // update. Adding the item and setting its times outside an edit sent no verb, or the list
    // below would be longer.
    a->SetEditing(true);
    a->SetStartDateTime(At(9, 30));
    int rescheduled = 0;
    // Attached after the start was changed, so the single call counted below comes from closing
    // the edit.
    appointments.OnRescheduled = [&](TvdAppointments*, TvdAppointment*) { ++rescheduled; };
    a->SetEditing(false);
    bool allow = true;
    appointments.DoBeforeDelete(a, allow);
    // One verb per step, in order: 2 from DoAfterCreate, 1 from closing the edit, 3 from
    // DoBeforeDelete.
    EXPECT_EQ(action.Verbs, QList<int>({2, 1, 3}));
    EXPECT_EQ(rescheduled, 1);
    EXPECT_TRUE(allow);
    // The recorder now fails verb 3, and DoBeforeDelete passes that on by setting allow to false,
    // which vetoes the deletion.
    action.Refuse = {3};
    appointments.DoBeforeDelete(a, allow);
    EXPECT_FALSE(allow) << "storage refused";

    TStandInViewControl view;
    TStandInGrid grid;
    grid.View = &view;
    appointments.SetGrid(&grid);
    action.Verbs.clear();
    appointments.DoAfterCreate(a);
    // While the view is loading, DoBeforeCreate does not consult it, so its log keeps just the
    // entry from DoAfterCreate.
    view.IsLoading = true;
    bool can = true;
    appointments.DoBeforeCreate(can);
    EXPECT_TRUE(action.Verbs.isEmpty()) << "the view issues the verbs";
    EXPECT_EQ(view.Log, QStringList({"after create"})) << "not asked while loading";
    appointments.SetGrid(nullptr); // the grid goes first
}

TEST(EventCollections, LookupsClipboardAndMoves)
{
    TFixture f;
    TvdAppointments appointments;
    TvdEventsClipBoard clipboard(TvdCollection::ItemClass<TvdAppointment>());
    appointments.SetClipboard(&clipboard);
    TvdAppointment* a = AddAppointment(appointments, At(9, 0), At(10, 0));
    TvdAppointment* b = AddAppointment(appointments, At(11, 0), At(12, 0));
    // Two items with one id show the search direction: by event id the last match wins, by share
    // id the first.
    b->SetEventID(a->EventID());
    EXPECT_EQ(appointments.FindByEventID(a->EventID()), b) << "the later";
    a->ShareID = b->ShareID = QStringLiteral("SHARED");
    EXPECT_EQ(appointments.FindByShareID(QStringLiteral("SHARED")), a) << "the earlier";

    EXPECT_FALSE(appointments.CanPaste());
    EXPECT_TRUE(appointments.CopyToClipboard(a));
    EXPECT_TRUE(appointments.CanPaste());
    EXPECT_TRUE(appointments.PasteFromClipboard());
    // The paste is appended at the end. It keeps the times but loses the ShareID, so it does not
    // count as another shared copy of the original.
    TvdAppointment* pasted = appointments.GetItem(appointments.Count() - 1);
    EXPECT_TRUE(pasted->ShareID.isEmpty());
    EXPECT_EQ(pasted->StartDateTime(), a->StartDateTime());

    // From kDay to kDay + 2 the item touches three days. Moved to kDay + 5 it has to end on kDay +
    // 7, keeping a distance of two between its dates.
    TvdAppointment* span = AddAppointment(appointments, At(9, 0), At(17, 0, 2));
    appointments.MoveEventTo(span, QStringLiteral("10:00"), kDay + 5);
    EXPECT_EQ(span->StartDateTime(), At(10, 0, 5));
    EXPECT_EQ(span->EndDate() - span->StartDate(), 2.0) << "still three days";

    // Field names are found in lower case as well as in mixed case. An unknown name throws instead
    // of falling back to a default type.
    EXPECT_EQ(TvdCustomEvents::GetFieldType(*a, QStringLiteral("startdate")), vftDateTime);
    EXPECT_EQ(TvdCustomEvents::GetFieldType(*a, QStringLiteral("privateevent")), vftBool);
    EXPECT_EQ(TvdCustomEvents::GetFieldType(*a, QStringLiteral("Subject")), vftString);
    EXPECT_EQ(TvdCustomEvents::GetFieldType(*a, QStringLiteral("PercentComplete")), vftInteger);
    EXPECT_THROW(TvdCustomEvents::GetFieldType(*a, QStringLiteral("NoSuchField")), std::invalid_argument);
}

namespace {

// Three calendars, each with its appointments, all disallowing conflicts.
struct TSharing : TFixture {
    // The calendars come before the three collections tied to them, so they are destroyed last.
    TvdResources Calendars;
    TvdAppointments Own, Second, Third;
    TvdResource *A, *B, *C;
    TSharing()
    {
        A = Calendars.AddResource();
        B = Calendars.AddResource();
        C = Calendars.AddResource();
        // Each collection is tied to its own calendar. Own is never given Second or Third, so
        // sharing has to find them through the calendars.
        Own.SetResource(A);
        Second.SetResource(B);
        Third.SetResource(C);
        for (TvdResource* r : {A, B, C})
            r->SetConflictingAppt(caDisAllowed);
    }
};

} // namespace

TEST(EventSharing, ModesAndConflicts)
{
    {
        TSharing s;
        TvdAppointment* a = AddAppointment(s.Own, At(9, 0), At(10, 0));
        EXPECT_TRUE(s.Own.ShareToResources(a, nullptr, smAsk, 0) == false) << "dialog cancelled";
        // Sharing with all calendars gives the original a ShareID and puts a copy with the same id
        // into the two others.
        s.Dialogs.ShareAnswer = smAllResources;
        EXPECT_TRUE(s.Own.ShareToResources(a, nullptr, smAsk, 0));
        EXPECT_FALSE(a->ShareID.isEmpty());
        EXPECT_EQ(s.Second.Count(), 1);
        EXPECT_EQ(s.Third.Count(), 1);
        EXPECT_EQ(s.Own.Count(), 1) << "no copy in its own calendar";
        EXPECT_EQ(s.Second.GetItem(0)->ShareID, a->ShareID);
        // The copies made a moment ago now occupy the same hour in B and C, hence two conflicts.
        EXPECT_FALSE(s.Own.ShareToResources(a, nullptr, smAsk, 0)) << "the copies conflict; dialog cancelled";
        EXPECT_TRUE(s.Dialogs.Log.contains(QStringLiteral("conflicts: 2")));
        // Ignoring the conflicts lets the call succeed, but a calendar that already holds the
        // ShareID gets no second copy.
        s.Dialogs.ConflictAnswer = crIgnore;
        EXPECT_TRUE(s.Own.ShareToResources(a, nullptr, smAsk, 0));
        EXPECT_EQ(s.Second.Count(), 1) << "a calendar already holding the share id";
    }
    {
        TSharing s;
        TvdAppointment* a = AddAppointment(s.Own, At(9, 0), At(10, 0));
        s.Dialogs.ShareAnswer = smSelectedResources;
        s.Dialogs.Picked = {s.C};
        EXPECT_TRUE(s.Own.ShareToResources(a, nullptr, smAsk, 0));
        EXPECT_EQ(s.Second.Count(), 0);
        EXPECT_EQ(s.Third.Count(), 1);
    }
    {
        TSharing s;
        TvdAppointment* a = AddAppointment(s.Own, At(9, 0), At(10, 0));
        TvdResourceList none;
        EXPECT_FALSE(s.Own.ShareToResources(a, &none, smResourceGroups, 0)) << "mode 1 shares nothing";
    }
    // Each row presets how a conflict is to be settled. On a cancelled or refused creation the
    // target list still holds three calendars, so the caller has to go by the returned answer and
    // not by the count.
    const struct {
        int Result;
        bool Answer;
        int Targets;
    } results[] = {{crCancelled, false, 3}, {crDoNotCreate, false, 3}, {crIgnore, true, 3},
                   {crCancelAffected, true, 2}, {crPresentEach, true, 3}};
    for (const auto& row : results) {
        TSharing s;
        // Only B is busy, and 9:30 to 10:30 overlaps the wanted 9:00 to 10:00 by half an hour.
        // crCancelAffected therefore drops B and leaves two targets.
        AddAppointment(s.Second, At(9, 30), At(10, 30));
        TvdResourceList targets;
        int mode = smAllResources;
        int result = row.Result;
        EXPECT_EQ(s.Own.ChooseShareTargets(targets, mode, false, false, result, At(9, 0), At(10, 0)), row.Answer)
            << "conflict result " << row.Result;
        EXPECT_EQ(targets.Count(), row.Targets) << "conflict result " << row.Result;
        if (row.Result == crCancelAffected) {
            EXPECT_EQ(targets.IndexOfResource(s.B), -1);
        }
    }
}
