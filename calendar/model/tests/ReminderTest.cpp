// The reminder checker on a simulated clock: each reminder announced once in
// its minute, overdue ones gathered, missed minutes, the Berlin clock changes,
// refusals and completed items, and the timer's intervals.
#include "TestSupport.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdReminder.h"
#include "support/CalendarStandIns.h"

#include <QRandomGenerator>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Wall time in Berlin for a UTC instant that the test moves on.
class TBerlinClock : public IClock {
public:
    explicit TBerlinClock(QDateTime utc) : Utc(std::move(utc)) {}
    // The instant is kept in UTC and turned into Berlin time on each call, so a clock change shows
    // up as a jump or a repeat here while Utc itself moves on evenly.
    TDateTime Now() const override
    {
        return DateTimeUtil::FromQDateTime(Utc.toTimeZone(QTimeZone("Europe/Berlin")));
    }
    // Taken from the UTC instant and not from Now(), so it grows by 60000 per simulated minute
    // even where the wall clock skips or repeats an hour.
    qint64 MonotonicMs() const override { return Utc.toMSecsSinceEpoch(); }
    QDateTime Utc;
};

// One call of ShowReminder, as the recording reminder saw it.
struct TAnnouncement {
    TvdCustomEvent* Item;
    // 1 when announced in its own minute, 0 when the minute had already passed.
    int Kind;
    QString At; // local wall time "yyyy-MM-dd hh:mm"
};

// Notes each announcement and then lets the base class act on it, so the due list and the window
// work as usual while the test can see who was announced, how and when.
class TRecordingReminder : public TvdReminder {
public:
    explicit TRecordingReminder(const IClock& clock) : FClock(clock) {}
    void ShowReminder(int kind, TvdCustomEvent* item, bool show) override
    {
        // Now() is already Berlin wall time. Reading it as UTC keeps its digits as they are;
        // naming Berlin here would bring the zone in a second time.
        const QDateTime local = DateTimeUtil::ToQDateTime(FClock.Now(), QTimeZone::utc());
        Announced.append({item, kind, local.toString(QStringLiteral("yyyy-MM-dd hh:mm"))});
        // Without this call the announcement would be recorded but never reach the base class, and
        // the checks on the due list and the window would fail.
        TvdReminder::ShowReminder(kind, item, show);
    }
    QList<TAnnouncement> Announced;

private:
    const IClock& FClock;
};

// The whole setting of one test. The order of the members matters: the bindings and the reminder
// take references to members declared above them, and Appointments comes last so that it is
// destroyed first, while the reminder list it was given still exists.
struct TReminders {
    explicit TReminders(const QDateTime& startUtc) : Clock(startUtc) {}
    TBerlinClock Clock;
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{GermanProfile()};
    TRecordingDialogs Dialogs;
    TCalendarDialogsBinding DialogsBinding{Dialogs};
    TRecordingReminder Reminder{Clock};
    TvdAppointments Appointments;

    // Files an appointment from 12:00 to 13:00 whose reminder falls on the same day at the given
    // text. The text is passed on unparsed, so tests can hand in other layouts or nonsense.
    TvdAppointment* Add(const QDate& day, const QString& time)
    {
        // Attached with the first item only. A test that needs an item to exist before the list is
        // attached can do so itself, and this leaves it alone.
        if (Appointments.ReminderList() == nullptr)
            Appointments.SetReminderList(&Reminder.ReminderList());
        auto* a = static_cast<TvdAppointment*>(Appointments.Add());
        const TDateTime date = DateTimeUtil::EncodeDate(day.year(), day.month(), day.day());
        a->SetStartDate(date);
        a->SetStartTime(QStringLiteral("12:00"));
        a->SetEndDate(date);
        a->SetEndTime(QStringLiteral("13:00"));
        a->SetReminderDate(date);
        a->SetReminderTime(time);
        // Switched on last, when the item already has its reminder date and time.
        a->SetReminder(true);
        return a;
    }
    // Moves the clock and then checks exactly once. Step(1) is a normal minute, while Step(10)
    // leaves nine minutes at which nobody looked.
    void Step(int minutes)
    {
        Clock.Utc = Clock.Utc.addSecs(60 * minutes);
        Reminder.CheckReminders();
    }
    // The announcements of one item, oldest first. Items are compared by address, so an item
    // announced twice gives two entries.
    QList<TAnnouncement> Of(const TvdCustomEvent* item) const
    {
        QList<TAnnouncement> found;
        for (const TAnnouncement& a : Reminder.Announced) {
            if (a.Item == item)
                found.append(a);
        }
        return found;
    }
};

// The UTC instant at which the day begins in Berlin. For 10 June 2026, in summer time, that is
// 22:00 UTC on 9 June; the tests then add elapsed seconds to reach the hour they want.
QDateTime BerlinMidnightUtc(const QDate& day)
{
    return QDateTime(day, QTime(0, 0), QTimeZone("Europe/Berlin")).toUTC();
}

} // namespace

// Runs through a whole day minute by minute with 500 reminders spread over it, several of which
// may share a minute.
TEST(Reminder, EachOnceInItsMinute)
{
    const QDate day(2026, 6, 10);
    // Starting at 00:00:30 puts each later check in the middle of a minute, not on its edge.
    TReminders r(BerlinMidnightUtc(day).addSecs(30));
    // The fixed seed gives the same 500 times on each run, so a failure can be repeated.
    QRandomGenerator random(42);
    QHash<TvdCustomEvent*, QString> minute;
    for (int i = 0; i < 500; ++i) {
        // bounded(1439) gives 0 to 1438, so m runs from 1 (00:01) to 1439 (23:59). Midnight is
        // left out because the clock already starts inside that minute. As an example, m = 605
        // becomes 10:05.
        const int m = 1 + int(random.bounded(24 * 60 - 1));
        const QString text = QTime(m / 60, m % 60).toString(QStringLiteral("hh:mm"));
        minute.insert(r.Add(day, text), day.toString(QStringLiteral("yyyy-MM-dd ")) + text);
    }
    r.Reminder.CheckReminders();
    // 1439 steps after the check at 00:00:30 end at 23:59:30, so the last possible reminder is
    // still reached.
    for (int m = 1; m < 24 * 60; ++m)
        r.Step(1);
    // The total together with one entry per item below rules out both a missed reminder and a
    // repeated one.
    ASSERT_EQ(r.Reminder.Announced.size(), 500);
    for (auto it = minute.cbegin(); it != minute.cend(); ++it) {
        const QList<TAnnouncement> a = r.Of(it.key());
        ASSERT_EQ(a.size(), 1);
        EXPECT_EQ(a[0].Kind, 1);
        EXPECT_EQ(a[0].At, it.value());
    }
    EXPECT_EQ(r.Dialogs.Log.count(QStringLiteral("reminder window")), 1) << "one window shows the due list";
}

TEST(Reminder, OverdueAtStartGatheredThenAgainAfterClosing)
{
    const QDate day(2026, 6, 10);
    TReminders r(BerlinMidnightUtc(day).addSecs(9 * 3600));
    TvdAppointment* a = r.Add(day, QStringLiteral("07:00"));
    TvdAppointment* b = r.Add(day, QStringLiteral("08:00"));
    TvdAppointment* done = r.Add(day, QStringLiteral("07:30"));
    done->SetComplete(true);
    // Activating checks at once: the due list is filled here without a call of CheckReminders().
    r.Reminder.SetActive(true);
    EXPECT_EQ(r.Reminder.Timer().interval(), 1000);
    // The completed item lies between the two at 07:30 and would stand in the middle if it were
    // not left out.
    EXPECT_EQ(r.Reminder.DueList(), QList<TvdCustomEvent*>({a, b}));
    EXPECT_EQ(r.Dialogs.Log, QStringList({"reminder window", "refresh", "show"}))
        << "one window, shown once all are in";
    EXPECT_TRUE(r.Of(done).isEmpty()) << "a completed item never";

    r.Step(1);
    EXPECT_EQ(r.Reminder.Timer().interval(), 1000)
        << "the clock is looked at every second, so a reminder set later still comes due on its minute";
    // Still the two from the start: an item that stands in the due list is not announced again by
    // the next check.
    EXPECT_EQ(r.Reminder.Announced.size(), 2);
    // Plays the user closing the window by calling the callback the window was set up with. That
    // empties the due list, so the next check finds both items overdue once more.
    r.Dialogs.Window->Setup.Destroyed();
    EXPECT_TRUE(r.Reminder.DueList().isEmpty());
    r.Step(1);
    EXPECT_EQ(r.Of(a).size(), 2) << "closing the window announces again";
    EXPECT_EQ(r.Of(b).size(), 2);
    r.Reminder.SetActive(false);
}

TEST(Reminder, MissedMinutesInMomentOrder)
{
    const QDate day(2026, 6, 10);
    TReminders r(BerlinMidnightUtc(day).addSecs(9 * 3600));
    // This check at 09:00 finds no items yet. The reminders added below at 09:03 and 09:05
    // therefore fall between two checks.
    r.Reminder.CheckReminders();
    TvdAppointment* later = r.Add(day, QStringLiteral("09:05"));
    TvdAppointment* earlier = r.Add(day, QStringLiteral("09:03"));
    TvdAppointment* evening = r.Add(day, QStringLiteral("20:00"));
    r.Step(10); // asleep from 09:00 to 09:10
    ASSERT_EQ(r.Of(earlier).size(), 1);
    ASSERT_EQ(r.Of(later).size(), 1);
    // At 09:10 the minute 09:03 is over, so the item is announced as overdue and not as on time.
    EXPECT_EQ(r.Of(earlier)[0].Kind, 0);
    EXPECT_EQ(r.Of(later)[0].At, QStringLiteral("2026-06-10 09:10"));
    EXPECT_TRUE(r.Of(evening).isEmpty());
    later->SetReminderTime(QStringLiteral("08:00"));
    // Moved from 09:05 to 08:00, the item now comes before the one at 09:03: the list is ordered
    // by reminder moment and keeps that order when a time changes.
    EXPECT_EQ(r.Reminder.ReminderList().GetItem(0), later) << "a new time files it again";
}

TEST(Reminder, BerlinClockChanges)
{
    {
        const QDate spring(2026, 3, 29); // 02:00 becomes 03:00
        // An hour after midnight is 01:00 in Berlin, which is 00:00 UTC. The 120 steps lead to
        // 02:00 UTC, shown as 04:00, so they cross the jump at 01:00 UTC.
        TReminders r(BerlinMidnightUtc(spring).addSecs(3600));
        TvdAppointment* before = r.Add(spring, QStringLiteral("01:59"));
        TvdAppointment* missing = r.Add(spring, QStringLiteral("02:30"));
        TvdAppointment* after = r.Add(spring, QStringLiteral("03:00"));
        r.Reminder.CheckReminders();
        for (int m = 0; m < 120; ++m)
            r.Step(1);
        ASSERT_EQ(r.Of(before).size(), 1);
        ASSERT_EQ(r.Of(missing).size(), 1) << "a minute the clock skips comes as overdue";
        EXPECT_EQ(r.Of(missing)[0].Kind, 0);
        // The check after 01:59 already reads 03:00, the first one at which 02:30 has passed.
        EXPECT_EQ(r.Of(missing)[0].At, QStringLiteral("2026-03-29 03:00"));
        ASSERT_EQ(r.Of(after).size(), 1);
        // Announced by the same check as the skipped 02:30, but this one is in its own minute and
        // so counts as on time.
        EXPECT_EQ(r.Of(after)[0].Kind, 1);
    }
    {
        const QDate autumn(2026, 10, 25); // 03:00 goes back to 02:00
        // Starts at 01:00 summer time, 23:00 UTC. The 180 steps end at 03:00 winter time, and the
        // clock reads 02:30 twice on the way, after 90 steps and after 150.
        TReminders r(BerlinMidnightUtc(autumn).addSecs(3600));
        TvdAppointment* twice = r.Add(autumn, QStringLiteral("02:30"));
        r.Reminder.CheckReminders();
        for (int m = 0; m < 180; ++m)
            r.Step(1);
        ASSERT_EQ(r.Of(twice).size(), 1) << "a minute the clock shows twice comes once";
        EXPECT_EQ(r.Of(twice)[0].Kind, 1);
    }
}

TEST(Reminder, RefusedUnreadableAndRemoved)
{
    const QDate day(2026, 6, 10);
    TReminders r(BerlinMidnightUtc(day).addSecs(9 * 3600));
    // Asked before an item is taken into the reminder list; setting allow to false keeps it out.
    r.Reminder.OnAddReminderItem = [](TvdReminder*, TvdCustomEvent* item, bool& allow) {
        allow = item->Subject() != QLatin1String("refused");
    };
    // Created before the list is attached and not through r.Add(), so that its subject is already
    // set when the callback looks at it.
    auto* refused = static_cast<TvdAppointment*>(r.Appointments.Add());
    refused->SetSubject(QStringLiteral("refused"));
    r.Appointments.SetReminderList(&r.Reminder.ReminderList());
    refused->SetStartDate(DateTimeUtil::EncodeDate(2026, 6, 10));
    refused->SetEndDate(DateTimeUtil::EncodeDate(2026, 6, 10));
    refused->SetReminderDate(DateTimeUtil::EncodeDate(2026, 6, 10));
    refused->SetReminderTime(QStringLiteral("08:00"));
    refused->SetReminder(true);
    // A text that cannot be read as a time gives no moment at which the item could come due.
    TvdAppointment* broken = r.Add(day, QStringLiteral("8 o'clock"));
    TvdAppointment* fine = r.Add(day, QStringLiteral("08:30"));
    r.Reminder.CheckReminders();
    r.Step(1);
    EXPECT_TRUE(r.Of(refused).isEmpty());
    EXPECT_TRUE(r.Of(broken).isEmpty()) << "skipped, no crash";
    EXPECT_EQ(r.Of(fine).size(), 1);
    // Read first, because Delete() frees the item and the pointer must not be followed afterwards.
    const int index = fine->Index();
    r.Appointments.Delete(index);
    EXPECT_TRUE(r.Reminder.DueList().isEmpty()) << "a freed item leaves both lists";
    // The one left is the item with the unreadable time: it stays filed though it never comes due.
    // The refused one was never let in.
    EXPECT_EQ(r.Reminder.ReminderList().Count(), 1);
}

// Collections share the reminder list: clearing one takes its items, and
// only them, out of the list and the due list, and refreshes the shown
// window once, not once per item.
TEST(Reminder, ClearingACollectionLeavesTheOthersReminders)
{
    const QDate day(2026, 6, 10);
    TReminders r(BerlinMidnightUtc(day).addSecs(9 * 3600));
    QList<TvdCustomEvent*> cleared;
    // The number is padded to two digits, giving 07:00 to 07:04, all overdue at 09:00.
    for (int i = 0; i < 5; ++i)
        cleared.append(r.Add(day, QStringLiteral("07:%1").arg(i, 2, 10, QLatin1Char('0'))));
    // Declared after r, so it is destroyed before the reminder list it shares.
    TvdAppointments others;
    others.SetReminderList(&r.Reminder.ReminderList());
    auto* kept = static_cast<TvdAppointment*>(others.Add());
    const TDateTime date = DateTimeUtil::EncodeDate(2026, 6, 10);
    kept->SetStartDate(date);
    kept->SetEndDate(date);
    kept->SetReminderDate(date);
    kept->SetReminderTime(QStringLiteral("07:30"));
    kept->SetReminder(true);
    // The check made on activation gathers all six overdue items, five from one collection and one
    // from the other.
    r.Reminder.SetActive(true);
    ASSERT_EQ(r.Reminder.DueList().size(), 6);
    // Activation has already refreshed the window, so the test counts from here and not from zero.
    const qsizetype refreshes = r.Dialogs.Log.count(QStringLiteral("refresh"));

    r.Appointments.Clear();
    EXPECT_EQ(r.Reminder.DueList(), QList<TvdCustomEvent*>({kept}));
    ASSERT_EQ(r.Reminder.ReminderList().Count(), 1);
    EXPECT_EQ(r.Reminder.ReminderList().GetItem(0), kept);
    // Five items left the due list, yet there is a single refresh for the whole clearing.
    EXPECT_EQ(r.Dialogs.Log.count(QStringLiteral("refresh")), refreshes + 1);
    r.Reminder.SetActive(false);
}

TEST(Reminder, TimeWrittenUnderAnotherLayoutComesDue)
{
    const QDate day(2026, 6, 10);
    // 08:58 in Berlin. The first check comes before the reminder is due, and the two steps lead
    // through 08:59 to 09:00, so it can be met in its own minute.
    TReminders r(BerlinMidnightUtc(day).addSecs(8 * 3600 + 58 * 60));
    TvdAppointment* american = r.Add(day, QStringLiteral("9:00 AM"));
    r.Reminder.CheckReminders();
    r.Step(1);
    r.Step(1);
    ASSERT_EQ(r.Of(american).size(), 1);
    // The text is in a twelve-hour layout while the German profile is bound; it is still read as
    // 09:00 and is neither skipped nor taken as overdue.
    EXPECT_EQ(r.Of(american)[0].Kind, 1);
    EXPECT_EQ(r.Of(american)[0].At, QStringLiteral("2026-06-10 09:00"));
}
