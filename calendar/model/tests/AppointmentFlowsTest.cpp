// Adding, opening, cutting, pasting and deleting appointments: the questions
// asked and the verbs left for storage under both recurrence data models.
#include "TestSupport.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdResources.h"
#include "support/AppointmentsWithRules.h"
#include "support/CalendarStandIns.h"

#include <gtest/gtest.h>

namespace {

struct TFlows : TAppointmentsWithRules {
    explicit TFlows(TvdRecurDataModel model = rdmVel32) : TAppointmentsWithRules(model) {}
    TvdAppointment* Add(int day, const char* subject)
    {
        TvdAppointment* item = Appointments.GetItem(Appointments.Add()->Index());
        item->SetStartDate(kMonday + day);
        item->SetStartTime(QStringLiteral("09:00"));
        item->SetEndDate(kMonday + day);
        item->SetEndTime(QStringLiteral("10:00"));
        item->SetSubject(QLatin1String(subject));
        return item;
    }
    // A daily series Monday..Friday; answers its rule.
    TvdRecurrence* Series()
    {
        TvdAppointment* first = Add(0, "Standup");
        TvdRecurrence* rule = Rules->AddRecurrence(first, rrDaily);
        // Dates carry the time as a fraction of a day: 9.0 / 24 is 0.375, or 09:00, and the end
        // falls at 10:00 on the fifth day.
        rule->SetStartDate(kMonday + 9.0 / 24);
        rule->SetEndDate(kMonday + 4 + 10.0 / 24);
        rule->SetInterval(1);
        rule->SetDuration(-1);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns the rule.
        EXPECT_TRUE(rule->GenerateSeries(first, 0, kMonday, kMonday + 4, true));
        // Drops the verbs recorded while building the series, so a test compares only those of its
        // own call.
        Action.Verbs.clear();
        return rule;
    }
};

// Deleting one of five occurrences leaves four and, under rdmVel30, records an update before the
// occurrence's deletion; rdmVel32 records the deletion alone. Removing the series leaves a single
// verb in both models, and cancelling leaves none.
TEST(AppointmentFlows, DeleteVerbsByDataModel)
{
    struct TCase {
        const char* Why;
        TvdRecurDataModel Model;
        int Answer;
        QList<int> Verbs;
        int Left;
    } cases[] = {
        {"one occurrence, older model", rdmVel30, 1, {davUpdate, davDeleteOccurrence}, 4},
        {"one occurrence", rdmVel32, 1, {davDeleteOccurrence}, 4},
        {"the series", rdmVel30, 2, {davDeleteSeries}, 0},
        {"the series", rdmVel32, 2, {davDeleteSeries}, 0},
        {"cancelled", rdmVel32, 0, {}, 5},
    };
    for (const TCase& c : cases) {
        TFlows f(c.Model);
        TvdRecurrence* rule = f.Series();
        TvdAppointment* wednesday = static_cast<TvdAppointment*>(rule->OccurrenceList().at(2));
        f.Dialogs.TwoOptionsAnswer = c.Answer;
        EXPECT_EQ(f.Appointments.DeleteAppointment(wednesday, true, false), c.Answer != 0) << c.Why;
        EXPECT_EQ(f.Action.Verbs, c.Verbs) << c.Why;
        EXPECT_EQ(f.Appointments.Count(), c.Left) << c.Why;
        if (c.Answer == 1) {
            // The deleted day, kMonday + 2, becomes the rule's first exception date, and the rule
            // stays registered for the four occurrences that remain.
            EXPECT_EQ(rule->ExceptDates().IndexOfDate(kMonday + 2), 0) << c.Why;
            EXPECT_EQ(f.Appointments.Recurrences()->Find(rule->RecurrenceID()), rule) << c.Why;
        }
    }
}

TEST(AppointmentFlows, SingleItems)
{
    TFlows f;
    TvdAppointment* item = f.Add(0, "Dentist");
    f.Dialogs.BoxAnswer = pbNo;
    EXPECT_FALSE(f.Appointments.DeleteAppointment(item, true, false));
    f.Dialogs.BoxAnswer = pbYes;
    EXPECT_TRUE(f.Appointments.DeleteAppointment(item, true, false));
    EXPECT_EQ(f.Action.Verbs, QList<int>{davDelete});
    EXPECT_EQ(f.Appointments.Count(), 0);

    TvdAppointment* locked = f.Add(1, "Locked");
    locked->SetReadonly(true);
    // Even with the second argument false, unlike the calls above, a read-only item is refused,
    // and a message box says why.
    EXPECT_FALSE(f.Appointments.DeleteAppointment(locked, false, false));
    EXPECT_EQ(f.Dialogs.Boxes.last(), QStringLiteral("You cannot delete a read-only item!"));
}

TEST(AppointmentFlows, SharedDeleteAsksOnce)
{
    TFixedClock clock(kMonday);
    TCalendarClockBinding clockBinding(clock);
    TRecordingDialogs dialogs;
    TCalendarDialogsBinding binding(dialogs);
    TvdResources calendars;
    TvdAppointments own, second;
    // Both collections belong to calendars of one TvdResources and their items carry the same
    // ShareID, which makes them copies of one appointment.
    own.SetResource(calendars.AddResource());
    second.SetResource(calendars.AddResource());
    TvdAppointment* item = own.GetItem(own.Add()->Index());
    item->ShareID = QStringLiteral("SHARED");
    TvdAppointment* copy = second.GetItem(second.Add()->Index());
    copy->ShareID = QStringLiteral("SHARED");

    // Answer 2 removes the copy in the other calendar too, after one question rather than one per
    // calendar.
    dialogs.TwoOptionsAnswer = 2;
    DataActionSuccess = true;
    EXPECT_TRUE(own.DeleteAppointment(item, true, false));
    EXPECT_EQ(own.Count(), 0);
    EXPECT_EQ(second.Count(), 0);
    EXPECT_EQ(dialogs.Log.size(), 1);
    EXPECT_TRUE(dialogs.Log.first().startsWith(QStringLiteral("two options: Confirm Delete|")));
}

TEST(AppointmentFlows, CutAndPaste)
{
    // The grid and the clipboard outlive the appointments that use them.
    TStandInViewControl view;
    TStandInGrid grid;
    grid.View = &view;
    TvdEventsClipBoard clipboard(TvdCollection::ItemClass<TvdAppointment>());
    TFlows f;
    f.Appointments.SetGrid(&grid);
    f.Appointments.SetClipboard(&clipboard);
    TvdAppointment* item = f.Add(0, "Review");
    item->ShareID = QStringLiteral("SHARED");
    grid.Selected = item;

    // A refused deletion leaves the clipboard as it was.
    f.Appointments.OnBeforeDelete = [](TvdAppointments*, TvdAppointment*, bool& allow) { allow = false; };
    f.Dialogs.TwoOptionsAnswer = 1;
    f.Appointments.Cut(item);
    EXPECT_EQ(clipboard.Count(), 0);
    EXPECT_EQ(f.Appointments.Count(), 1);

    f.Appointments.OnBeforeDelete = nullptr;
    f.Appointments.Cut(item);
    EXPECT_EQ(clipboard.Count(), 1);
    EXPECT_EQ(f.Appointments.Count(), 0);
    EXPECT_TRUE(f.Appointments.PasteFromClipboard());
    // Pasting does not use up the clipboard's content, so one cut can serve twice.
    EXPECT_TRUE(f.Appointments.PasteFromClipboard());
    ASSERT_EQ(f.Appointments.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(f.Appointments.GetItem(i)->ShareID.isEmpty());
        EXPECT_EQ(f.Appointments.GetItem(i)->Subject(), QStringLiteral("Review"));
    }
}

TEST(AppointmentFlows, OpenAsksTheSeriesQuestionUnlessSilent)
{
    TFlows f;
    TvdRecurrence* rule = f.Series();
    auto* tuesday = static_cast<TvdAppointment*>(rule->OccurrenceList().at(1));
    f.Dialogs.TwoOptionsAnswer = 0;
    EXPECT_FALSE(f.Appointments.OpenAppointment(tuesday));
    EXPECT_EQ(f.Dialogs.Log.size(), 1);
    // From the reminder window: no question, the occurrence alone.
    f.Appointments.OpenOccurrenceSilently = true;
    f.Appointments.OnBeforeShowEditor = [](TvdAppointment*, bool& handled, bool& saveChanges) {
        handled = true;
        saveChanges = true;
    };
    EXPECT_TRUE(f.Appointments.OpenAppointment(tuesday));
    EXPECT_EQ(f.Dialogs.Log.size(), 1);
    // The rule is not in series mode, so the edit covers tuesday alone, and EditState is back to
    // esNormal after the editor's answer.
    EXPECT_FALSE(rule->SeriesMode());
    EXPECT_EQ(tuesday->EditState, esNormal);
}

TEST(AppointmentFlows, ReminderLeadThatHasPassed)
{
    struct TCase {
        bool Warn;
        int BoxAnswer;
        int Result;
        int Boxes;
    } cases[] = {{true, pbYes, 1, 1}, {true, pbNo, 2, 1}, {false, pbYes, 1, 0}};
    for (const TCase& c : cases) {
        TFlows f;
        TvdAppointment* item = f.Add(0, "Soon");
        // The end of the test shows lead 3 giving 08:45 for a 09:00 start, 15 minutes before; from
        // 08:10 that is 07:55, which counts as passed here.
        item->SetStartTime(QStringLiteral("08:10"));
        item->SetWarnReminderFail(c.Warn);
        f.Dialogs.BoxAnswer = c.BoxAnswer;
        // Result 1 follows a yes or a switched-off warning, which shows no box; 2 follows a no.
        EXPECT_EQ(f.Appointments.SetReminderByLead(item, QString(), 3, 0), c.Result);
        EXPECT_EQ(f.Dialogs.Boxes.size(), c.Boxes);
    }
    TFlows f;
    TvdAppointment* later = f.Add(0, "Later");
    // A reminder still ahead gives 0 and is stored on the item.
    EXPECT_EQ(f.Appointments.SetReminderByLead(later, QString(), 3, 0), 0);
    EXPECT_EQ(later->ReminderTime(), QStringLiteral("08:45"));
    EXPECT_EQ(later->ReminderDate(), kMonday);
}

} // namespace
