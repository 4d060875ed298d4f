// The reminder window's rules without its window: snooze moments, captions,
// the due texts, the alarm file chosen, and dismiss and snooze through the
// item's collection (which a view may refuse).
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdReminder.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/tests/TestSupport.h"
#include "calendar/model/tests/support/CalendarStandIns.h"
#include "calendar/views/CvdReminderWindow.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Friday 1 March 2024, a constant: another file's date epoch may not be set up yet.
constexpr TDateTime kDay = 45352;

// A snooze moment is split into a whole day and a time text. One hour after 23:30 passes midnight,
// so the day goes up by one and the time reads 12:30 AM, while a week keeps the time and adds 7
// days.
TEST(ReminderRules, SnoozeMoments)
{
    TFormatProfileBinding profile(UsProfile());
    const struct {
        double Hour;
        const char* Choice;
        int Days;
        const char* Time;
    } cases[] = {
        {23.5, "1 hour", 1, "12:30 AM"},
        {23.5, "1 week", 7, "11:30 PM"},
        {10, "5 minutes", 0, "10:05 AM"},
        {10, "1 day", 1, "10:00 AM"},
    };
    for (const auto& c : cases) {
        // Stays at -1 if no choice has this caption, so a renamed choice shows up as a wrong time.
        int minutes = -1;
        for (const TvdSnoozeChoice& choice : SnoozeChoices())
            if (QLatin1String(choice.Caption) == QLatin1String(c.Choice))
                minutes = choice.Minutes;
        const TvdSnoozeTime at = ComputeSnoozeTime(kDay + c.Hour / 24, minutes);
        // An exact comparison works because the date part is a whole number, with the time of day
        // removed.
        EXPECT_EQ(at.Date, kDay + c.Days) << c.Choice;
        EXPECT_EQ(at.Time, QLatin1String(c.Time)) << c.Choice;
    }
    EXPECT_EQ(SnoozeChoices().size(), 17);
    EXPECT_EQ(SnoozeChoices().first().Minutes, 5);
    // One week: 7 times 1440 minutes.
    EXPECT_EQ(SnoozeChoices().last().Minutes, 10080);
}

// The plural starts at two, so zero also takes the singular.
TEST(ReminderRules, Captions)
{
    EXPECT_EQ(ReminderCaption(0), QStringLiteral("0 Reminder"));
    EXPECT_EQ(ReminderCaption(1), QStringLiteral("1 Reminder"));
    EXPECT_EQ(ReminderCaption(3), QStringLiteral("3 Reminders"));
}

// The default file counts only when the item names none. An item whose file is missing gives an
// empty result even if a default exists, and an empty result means the built-in wave.
TEST(ReminderRules, AlarmFileOnlyWhenARegularFileExists)
{
    QTemporaryDir folder;
    const QString wave = folder.filePath(QStringLiteral("ring.wav"));
    QFile file(wave);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four bytes are enough, since the choice rests on the kind of file and not on its sound data.
    file.write("RIFF");
    file.close();
    const struct {
        QString Item, Default, Expected;
        const char* Why;
    } cases[] = {
        {wave, QString(), wave, "the item's file"},
        {QString(), wave, wave, "the reminder's default file"},
        {QString(), QString(), QString(), "none: our wave"},
        {QStringLiteral("MailBeep"), QString(), QString(), "the system alias: our wave"},
        {QStringLiteral("/dev/zero"), QString(), QString(), "a device would hang the player"},
        {folder.filePath(QStringLiteral("gone.wav")), wave, QString(), "a missing file, not the default"},
        {folder.path(), QString(), QString(), "a folder"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReminderAlarmFile(c.Item, c.Default), c.Expected) << c.Why;
}

// A calendar with a series "S1", a task list and the reminder over both.
struct TDueWorld {
    // Both collections share one recording data action, and both report to the same reminder list,
    // so a single check finds due appointments and tasks together.
    TDueWorld()
    {
        auto rules = std::make_unique<TTestRecurrences>();
        rules->Add(QStringLiteral("S1"));
        Appointments.SetRecurrences(std::move(rules));
        TvdCollection::SetDataAction(&Appointments, &Action);
        TvdCollection::SetDataAction(&Tasks, &Action);
        Appointments.SetReminderList(&Reminder.ReminderList());
        Tasks.SetReminderList(&Reminder.ReminderList());
    }
    // The reminder falls at 8:45, a quarter of an hour before the start, so a test can tell which
    // of the two times a text uses.
    TvdAppointment* Appointment(const QString& subject, const QString& series = {})
    {
        auto* a = static_cast<TvdAppointment*>(Appointments.Add());
        a->SetSubject(subject);
        a->SetStartDate(kDay);
        a->SetStartTime(QStringLiteral("9:00 AM"));
        a->SetEndDate(kDay);
        a->SetEndTime(QStringLiteral("10:00 AM"));
        a->SetReminderDate(kDay);
        a->SetReminderTime(QStringLiteral("8:45 AM"));
        a->SetReminder(true);
        // Set last, so the setters above run while the item doesn't yet belong to a series.
        a->SetRecurrenceID(series);
        return a;
    }
    TvdTask* Task(const QString& subject)
    {
        TvdTask* t = Tasks.AddTask(subject, QString(), kDay, kDay, false);
        t->SetReminderDate(kDay);
        t->SetReminderTime(QStringLiteral("8:00 AM"));
        t->SetReminder(true);
        return t;
    }
    // The model works on this world's reminder and its live due list, so the world has to outlive
    // it.
    TvdReminderWindowModel Window() { return TvdReminderWindowModel(&Reminder, &Reminder.DueList()); }

    // 7:59, one minute before the tasks' reminder time. Nothing is due until a test moves the
    // clock and calls CheckNow.
    TFixedClock Clock{kDay + 8.0 / 24 - 1.0 / 1440};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
    TRecordingDialogs Dialogs;
    TCalendarDialogsBinding DialogsBinding{Dialogs};
    TRecordingDataAction Action;
    // Declared before the two collections, so they are destroyed first, while the list they report
    // to still exists.
    TvdReminder Reminder;
    TvdAppointments Appointments;
    TvdTasks Tasks;
};

TEST(ReminderWindowModel, DueTextsAndDescriptions)
{
    TDueWorld w;
    TvdTask* task = w.Task(QStringLiteral("Call back"));
    TvdAppointment* meeting = w.Appointment(QStringLiteral("Meeting"));
    // The moment is passed in, so the clock plays no part. The task counts from its 8:00 reminder
    // and is an hour late at 9:00, while the appointment counts to its 9:00 start and not to its
    // 8:45 reminder.
    EXPECT_EQ(ReminderDueText(*task, kDay + 9.0 / 24), QStringLiteral("1 hr overdue"));
    EXPECT_EQ(ReminderDueText(*meeting, kDay + 8.5 / 24), QStringLiteral("30 mins"));
    EXPECT_EQ(ReminderDescription(*meeting), QStringLiteral("Start time:  Friday, March 1, 2024  9:00 AM"));
    EXPECT_EQ(ReminderDescription(*task), QStringLiteral("Due:  Friday, March 1, 2024  8:00 AM"));
}

// An occurrence normally records which fields differ from its series. Snoozing changes the
// reminder's date and time, so recording has to be off during the change, or the item would become
// an exception just by being put off.
TEST(ReminderWindowModel, SnoozingAnOccurrenceMakesNoException)
{
    TDueWorld w;
    TvdAppointment* occurrence = w.Appointment(QStringLiteral("Stand-up"), QStringLiteral("S1"));
    w.Clock.FNow = kDay + 9.0 / 24;
    w.Reminder.CheckNow();
    ASSERT_EQ(w.Reminder.DueList().size(), 1);
    TvdReminderWindowModel window = w.Window();
    window.SetCurrentEvent(occurrence);
    // Drops the verbs left by the setup, so the list below shows that snoozing sends exactly one
    // update.
    w.Action.Verbs.clear();
    ASSERT_TRUE(window.Snooze(60, w.Clock.FNow));
    EXPECT_TRUE(occurrence->ExceptionFields.trimmed().isEmpty()) << qPrintable(occurrence->ExceptionFields);
    EXPECT_TRUE(occurrence->Reminder()) << "announced again at the new time";
    EXPECT_EQ(occurrence->ReminderDate(), kDay);
    EXPECT_EQ(occurrence->ReminderTime(), QStringLiteral("10:00 AM"));
    EXPECT_EQ(w.Action.Verbs, QList<int>{davUpdate});
    // The item leaves the due list although its reminder stays on, because 10:00 is still ahead.
    EXPECT_TRUE(w.Reminder.DueList().isEmpty());
    EXPECT_FALSE(occurrence->SuppressExceptionFields) << "recording is on again";
}

TEST(ReminderWindowModel, RefusedChangesKeepTheItems)
{
    TDueWorld w;
    TvdTask* a = w.Task(QStringLiteral("A"));
    TvdTask* b = w.Task(QStringLiteral("B"));
    w.Clock.FNow = kDay + 9.0 / 24;
    w.Reminder.CheckNow();
    ASSERT_EQ(w.Reminder.DueList().size(), 2);
    // Set after both tasks are due, and refuses edits to b alone. A refused dismiss or snooze
    // returns false and leaves the reminder on.
    w.Tasks.OnBeforeEdit = [&](TvdTasks*, TvdTask* task, bool& allow) { allow = task != b; };
    TvdReminderWindowModel window = w.Window();
    window.SetCurrentEvent(b);
    EXPECT_FALSE(window.DismissCurrent());
    EXPECT_FALSE(window.Snooze(5, w.Clock.FNow));
    EXPECT_TRUE(b->Reminder());
    // One refusal doesn't stop the rest: a is dismissed and b remains in the list.
    window.DismissAll();
    EXPECT_EQ(w.Reminder.DueList(), QList<TvdCustomEvent*>{b}) << "the refused one stays";
    EXPECT_FALSE(a->Reminder());
    // The former selection may be gone after a dismissal, so the window picks the first item left.
    // False means the list is empty.
    EXPECT_TRUE(window.SelectFirstItem());
    EXPECT_EQ(window.CurrentItem(), b);
    w.Tasks.OnBeforeEdit = nullptr;
    EXPECT_TRUE(window.DismissCurrent());
    EXPECT_FALSE(window.SelectFirstItem()) << "nothing left: the window closes";
}

} // namespace
