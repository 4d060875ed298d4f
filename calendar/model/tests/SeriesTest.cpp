// Series: the items a rule makes, the verbs they leave and what a refused
// rebuild keeps.
#include "TestSupport.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdReminder.h"
#include "support/AppointmentsWithRules.h"
#include "support/CalendarStandIns.h"

#include <gtest/gtest.h>

namespace {

// A daily rule over Monday..Sunday, 09:00-10:00 unless told, its first
// occurrence the item the user saved.
struct TSeries : TAppointmentsWithRules {
    explicit TSeries(TvdRecurDataModel model = rdmVel32, const QString& start = QStringLiteral("09:00"),
                     int endDays = 0, const QString& end = QStringLiteral("10:00"))
        : TAppointmentsWithRules(model)
    {
        // Add() serves only to get the index here; GetItem() then gives the same item as a
        // TvdAppointment.
        Item = Appointments.GetItem(Appointments.Add()->Index());
        Item->SetStartDate(kMonday);
        Item->SetStartTime(start);
        // An end at 00:00 belongs to the next day, so 23:00 to 00:00 needs endDays = 1.
        Item->SetEndDate(kMonday + endDays);
        Item->SetEndTime(end);
        Item->SetSubject(QStringLiteral("Standup"));
        Rule = Rules->AddRecurrence(Item, rrDaily);
        // Dates count days and the time is the fraction: 9.0 / 24 = 0.375 stands for 09:00.
        Rule->SetStartDate(kMonday + 9.0 / 24);
        // Six days after Monday is Sunday, which makes seven daily occurrences.
        Rule->SetEndDate(kMonday + 6 + 10.0 / 24);
        Rule->SetInterval(1);
        Rule->SetDuration(-1);
        Rule->SetRecurEndType(retEndDate);
    }
    // Builds the series from the saved item over Monday to Sunday. False means that the build was
    // refused.
    bool Generate(int state = 0) { return Rule->GenerateSeries(Item, state, kMonday, kMonday + 6, false); }
    QStringList Subjects() const
    {
        QStringList out;
        for (int i = 0; i < Appointments.Count(); ++i)
            out.append(Appointments.GetItem(i)->Subject());
        return out;
    }
    // The start dates of all appointments, sorted because the collection need not hold them by
    // day. Repeats are kept, so a day filled twice would show.
    QList<TDateTime> Days() const
    {
        QList<TDateTime> out;
        for (int i = 0; i < Appointments.Count(); ++i)
            out.append(Appointments.GetItem(i)->StartDate());
        std::sort(out.begin(), out.end());
        return out;
    }

    TvdRecurrence* Rule = nullptr;
    TvdAppointment* Item = nullptr;
};

// Turns day offsets from Monday into dates to compare with Days(); {0, 2, 4, 6} means Monday,
// Wednesday, Friday and Sunday.
QList<TDateTime> Week(std::initializer_list<int> offsets)
{
    QList<TDateTime> out;
    for (int o : offsets)
        out.append(kMonday + o);
    return out;
}

// Both data models make the same seven items and differ only in what storage is told: rdmVel30
// deletes the saved item before the insert, rdmVel32 only inserts.
TEST(Series, NewSeriesVerbsByDataModel)
{
    struct TCase {
        TvdRecurDataModel Model;
        QList<int> Verbs;
    } cases[] = {{rdmVel32, {davInsert}}, {rdmVel30, {davDelete, davInsert}}};
    for (const TCase& c : cases) {
        TSeries s(c.Model);
        ASSERT_TRUE(s.Generate());
        EXPECT_EQ(s.Action.Verbs, c.Verbs) << c.Model;
        // Seven dates and not eight: the saved item becomes Monday's occurrence and does not stand
        // beside it.
        EXPECT_EQ(s.Days(), Week({0, 1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(s.Rule->OccurrenceList().size(), 7);
        EXPECT_EQ(s.Item->RecurrenceID(), s.Rule->RecurrenceID());
        EXPECT_EQ(s.Rule->MasterItem()->Subject(), QStringLiteral("Standup"));
    }
}

TEST(Series, EachOccurrenceIsRemindedOfBeforeItsOwnStart)
{
    // The list outlives the appointments that point at it.
    TvdReminderEvents reminders;
    TSeries s;
    s.Appointments.SetReminderList(&reminders);
    // Lead index 3 stands for 15 minutes, the distance checked below.
    s.Item->SetReminderLeadIndex(3);
    s.Item->SetReminderFlag(true);
    // Wednesday at noon, after that day's reminder at 08:45.
    s.Clock.FNow = kMonday + 2 + 12.0 / 24;
    ASSERT_TRUE(s.Generate());
    QList<TDateTime> days;
    for (int i = 0; i < reminders.Count(); ++i) {
        const TvdCustomEvent* item = reminders.GetItem(i);
        // 15.0 / 1440 is a quarter of an hour as a fraction of a day. The tolerance of one second
        // allows for rounding in the fractions.
        EXPECT_NEAR(*reminders.Moment(i), item->StartDateTime() - 15.0 / 1440, 1.0 / 86400);
        days.append(item->StartDate());
    }
    EXPECT_EQ(days, Week({3, 4, 5, 6})) << "Monday to Wednesday are past";
}

// An occurrence lasts as long as the item the series was made from, also
// when it ends on the stroke of midnight.
TEST(Series, OccurrencesKeepTheLengthOfTheItemUpToMidnight)
{
    // The starts are varied because a length kept as a fraction of a day is often inexact, and at
    // midnight a tiny error would move the end to another date. The last row is a plain case
    // within one day.
    struct TCase {
        const char* Start;
        const char* End;
        int EndDays;
    } cases[] = {{"23:00", "00:00", 1}, {"22:10", "00:00", 1}, {"23:45", "00:00", 1},
                 {"07:20", "00:00", 1}, {"20:00", "00:00", 2}, {"09:00", "10:00", 0}};
    for (const TCase& c : cases) {
        TSeries s(rdmVel32, QLatin1String(c.Start), c.EndDays, QLatin1String(c.End));
        // Taken before the series is built, from the item as saved: 22:10 to 00:00 gives 110
        // minutes, and 20:00 to 00:00 two days on gives 1680.
        const int minutes = s.Item->DurationMinutes();
        ASSERT_TRUE(s.Generate()) << c.Start;
        const QList<TvdCustomEvent*> items = s.Rule->OccurrenceList();
        ASSERT_EQ(items.size(), 7) << c.Start;
        for (const TvdCustomEvent* item : items) {
            const auto* appointment = static_cast<const TvdAppointment*>(item);
            EXPECT_EQ(appointment->DurationMinutes(), minutes) << c.Start << " on day " << item->StartDate();
            // Checked apart from the length, since an end just short of midnight could round to
            // the right minutes and still carry the wrong date.
            EXPECT_EQ(appointment->EndDate(), appointment->StartDate() + c.EndDays) << c.Start;
            EXPECT_EQ(appointment->EndTime(), QLatin1String(c.End)) << c.Start;
        }
    }
}

TEST(Series, ChangedRuleDropsTheStoredSeriesFirst)
{
    TSeries s;
    ASSERT_TRUE(s.Generate());
    s.Action.Verbs.clear();
    s.Rule->SetInterval(2);
    ASSERT_TRUE(s.Generate());
    // The order matters: deleting the stored series after the insert would take the new items away
    // as well.
    EXPECT_EQ(s.Action.Verbs, (QList<int>{davDeleteSeries, davInsert}));
    EXPECT_EQ(s.Days(), Week({0, 2, 4, 6}));
}

TEST(Series, MovingTheWindowKeepsAnException)
{
    TSeries s;
    ASSERT_TRUE(s.Generate());
    // Occurrences are in date order and counted from 0, so 2 is Wednesday.
    TvdCustomEvent* wednesday = s.Rule->OccurrenceList().at(2);
    wednesday->SetSubject(QStringLiteral("Moved to the big room"));
    // A change to a single occurrence is noted in its ExceptionFields, which marks it as differing
    // from the rule.
    ASSERT_FALSE(wednesday->ExceptionFields.isEmpty());

    // Moves the start on to Tuesday, with no item given to build from. Monday drops out and six
    // days stay.
    ASSERT_TRUE(s.Rule->GenerateSeries(nullptr, 2, kMonday + 1, 0, true));
    EXPECT_EQ(s.Days(), Week({1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(s.Subjects().contains(QStringLiteral("Moved to the big room")));
    // Six occurrences less the changed Wednesday, which was kept and not made anew from the rule.
    EXPECT_EQ(s.Subjects().count(QStringLiteral("Standup")), 5);
}

// Another appointment at 09:30 on Thursday conflicts with the new pattern.
struct TConflictCase {
    // Only names the case in a failure message.
    const char* Why;
    // What the recorded conflict dialog answers.
    int Answer;
    bool Result;
};

TEST(Series, RefusedRegenerationKeepsTheStoredSeries)
{
    const TConflictCase cases[] = {{"dialog cancelled", crCancelled, false},
                                   {"do not create", crDoNotCreate, false}};
    for (const TConflictCase& c : cases) {
        TSeries s;
        ASSERT_TRUE(s.Generate());
        // An excluded Saturday, there to show that a refused rebuild does not clear the
        // exclusions.
        s.Rule->ExceptDates().AddDateKey(kMonday + 5);
        TvdAppointment* other = s.Appointments.GetItem(s.Appointments.Add()->Index());
        // Thursday of the second week, which the stored series does not reach; 09:30 to 10:30
        // overlaps the pattern's 09:00 to 10:00.
        other->SetStartDate(kMonday + 10);
        other->SetStartTime(QStringLiteral("09:30"));
        other->SetEndDate(kMonday + 10);
        other->SetEndTime(QStringLiteral("10:30"));
        s.Appointments.SetConflictingAppt(caWarning);
        // Extends the rule to the second Sunday, so the changed pattern now meets the other
        // appointment.
        s.Rule->SetEndDate(kMonday + 13 + 10.0 / 24);
        // Taken after the other appointment is added, so it holds its date besides the seven of
        // the series.
        const QList<TDateTime> before = s.Days();
        s.Action.Verbs.clear();
        s.Dialogs.ConflictAnswer = c.Answer;

        EXPECT_EQ(s.Generate(), c.Result) << c.Why;
        // Not even the delete was sent: the conflict question comes before storage is touched, so
        // a refusal has nothing to undo.
        EXPECT_TRUE(s.Action.Verbs.isEmpty()) << c.Why;
        EXPECT_EQ(s.Days(), before) << c.Why;
        EXPECT_EQ(s.Rule->ExceptDates().Count(), 1) << c.Why;
        EXPECT_EQ(s.Dialogs.Log, QStringList{QStringLiteral("conflicts: 1")}) << c.Why;
    }
}

TEST(Series, CancelTheAffectedSkipsTheirDates)
{
    // The other appointment overlaps Thursday's occurrence. With this answer the series is still
    // made, only without that day.
    TSeries s;
    TvdAppointment* other = s.Appointments.GetItem(s.Appointments.Add()->Index());
    other->SetStartDate(kMonday + 3);
    other->SetStartTime(QStringLiteral("09:30"));
    other->SetEndDate(kMonday + 3);
    other->SetEndTime(QStringLiteral("10:30"));
    s.Appointments.SetConflictingAppt(caWarning);
    s.Dialogs.ConflictAnswer = crCancelAffected;
    ASSERT_TRUE(s.Generate());
    EXPECT_EQ(s.Rule->OccurrenceList().size(), 6);
    // The skipped Thursday is entered among the rule's excluded dates; an index of 0 or more means
    // it was found.
    EXPECT_GE(s.Rule->ExceptDates().IndexOfDate(kMonday + 3), 0);
}

TEST(Series, PropagateReachesMasterAndOccurrencesButNotExceptionFields)
{
    TSeries s;
    ASSERT_TRUE(s.Generate());
    TvdCustomEvent* tuesday = s.Rule->OccurrenceList().at(1);
    TvdCustomEvent* friday = s.Rule->OccurrenceList().at(4);
    // Made outside series mode, so the subject becomes Friday's own and is not overwritten later.
    friday->SetSubject(QStringLiteral("Own"));
    // Edits up to the matching call with false are meant for the whole series, and
    // PropagateSeriesEdit() then carries them from Tuesday to the others.
    s.Rule->SetSeriesMode(true);
    tuesday->SetSubject(QStringLiteral("Daily"));
    tuesday->SetLocation(QStringLiteral("Room 2"));
    s.Rule->SetSeriesMode(false);

    EXPECT_TRUE(s.Rule->PropagateSeriesEdit(tuesday));
    EXPECT_EQ(s.Rule->MasterItem()->Subject(), QStringLiteral("Daily"));
    EXPECT_EQ(s.Item->Location(), QStringLiteral("Room 2"));
    EXPECT_EQ(friday->Subject(), QStringLiteral("Own"));
    // Exceptions hold field by field: Friday keeps its own subject but still takes the new
    // location.
    EXPECT_EQ(friday->Location(), QStringLiteral("Room 2"));
    // Seven occurrences less Friday. The master has the new subject too but does not stand among
    // the appointments.
    EXPECT_EQ(s.Subjects().count(QStringLiteral("Daily")), 6);
}

TEST(Series, RulesCollection)
{
    TSeries s;
    ASSERT_TRUE(s.Generate());
    // An item with an id keeps it; an empty text finds nothing even when a rule has none.
    TvdAppointment* single = s.Appointments.GetItem(s.Appointments.Add()->Index());
    single->SetRecurrenceID(QStringLiteral("GIVEN"));
    EXPECT_EQ(s.Rules->AddRecurrence(single, rrWeekly)->RecurrenceID(), QStringLiteral("GIVEN"));
    // A rule made without an item and given an empty ID, so that the empty search below would have
    // something to match.
    s.Rules->AddRecurrence(nullptr, rrDaily)->SetRecurrenceID(QString());
    EXPECT_EQ(s.Rules->FindByRecurrenceID(QString()), nullptr);
    EXPECT_EQ(s.Rules->FindByRecurrenceID(QStringLiteral("GIVEN"))->Rule(), rrWeekly);

    // Detaching: a refused verb 6 changes nothing unless forced.
    s.Action.Refuse = {davDetachSeries};
    s.Rules->RemoveRecurrence(s.Rule, s.Item, false);
    EXPECT_EQ(s.Rules->FindByRecurrenceID(s.Item->RecurrenceID()), s.Rule);
    EXPECT_EQ(s.Rule->OccurrenceList().size(), 7);
    // Copied first, because the rule is gone after the forced removal.
    const QString id = s.Rule->RecurrenceID();
    s.Rules->RemoveRecurrence(s.Rule, s.Item, true);
    EXPECT_EQ(s.Rules->FindByRecurrenceID(id), nullptr);
    EXPECT_TRUE(s.Item->RecurrenceID().isEmpty());
    // The saved item and the single one are left; the other six occurrences went with the rule.
    EXPECT_EQ(s.Appointments.Count(), 2);
    EXPECT_EQ(s.Appointments.IndexOf(s.Item), 0);
}

} // namespace
