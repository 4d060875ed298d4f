// The event editors' rules against real calendar items, recurrences and the
// recording dialogs: what the controls show and what OK and Cancel leave.
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdSmallClasses.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/tests/support/AppointmentsWithRules.h"
#include "calendar/views/CvdAppointmentEditor.h"
#include "calendar/views/CvdTaskEditor.h"
#include "foundation/tests/support/CRecordingPrompts.h"

#include <gtest/gtest.h>

namespace {

// The recurrence editor changes the rule as a user would, then answers.
class TPatternDialogs : public TRecordingDialogs {
public:
    // Change runs first, so the caller gets the altered rule together with the base class's
    // answer. The times are taken from the setup, which shows what the editor passed in and not
    // what the rule holds.
    int EditRecurrence(TvdRecurrence& rule, const TvdRecurrenceEditorSetup& setup) override
    {
        if (Change)
            Change(rule);
        Times.append(setup.StartTime + u'-' + setup.EndTime);
        return TRecordingDialogs::EditRecurrence(rule, setup);
    }
    std::function<void(TvdRecurrence&)> Change;
    QStringList Times;
};

// Patterns is bound after the base classes are built, so the message boxes and recurrence dialogs
// of these tests are answered and recorded there. Set BoxAnswer on Patterns before the call that
// asks, and read Boxes from it afterwards.
struct Editors : ::testing::Test, TAppointmentsWithRules {
    Editors() : TAppointmentsWithRules(rdmVel32) {}
    // The day is an offset from kMonday: 3 is Thursday, and a negative number lies before that
    // Monday.
    TvdAppointment* Add(int day, const QString& start = QStringLiteral("09:00"),
                        const QString& end = QStringLiteral("10:00"))
    {
        TvdAppointment* item = Appointments.GetItem(Appointments.Add()->Index());
        item->SetStartDate(kMonday + day);
        item->SetStartTime(start);
        item->SetEndDate(kMonday + day);
        item->SetEndTime(end);
        item->SetSubject(QStringLiteral("Review"));
        return item;
    }
    // Makes a daily series over five dates, from the item's day to four days later. The 9 and 10
    // o'clock in the rule repeat the default times of Add, so an item with other times would not
    // match its rule.
    TvdRecurrence* Series(TvdAppointment* first)
    {
        TvdRecurrence* rule = Rules->AddRecurrence(first, rrDaily);
        rule->SetStartDate(first->StartDate() + 9.0 / 24);
        rule->SetEndDate(first->StartDate() + 4 + 10.0 / 24);
        rule->SetInterval(1);
        rule->SetDuration(-1);
        EXPECT_TRUE(rule->GenerateSeries(first, 0, first->StartDate(), first->StartDate() + 4, true));
        return rule;
    }
    TPatternDialogs Patterns;
    TCalendarDialogsBinding PatternBinding{Patterns};
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> PromptsBinding{&Prompts};
};

// A run of line breaks becomes one separator, whether it is an empty line or a CR LF pair. A break
// at the end still leaves a trailing ", ", so "A\n\nB\n" is stored as "A, B, ".
TEST(EditorContacts, MemoLinesBecomeACommaList)
{
    const struct {
        const char* memo;
        const char* stored;
    } cases[] = {
        {"A\n\nB\n", "A, B, "},
        {"A\r\nB", "A, B"},
        {"", ""},
        {"ann@example.org", "ann@example.org"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContactListOfMemo(QLatin1String(c.memo)), QLatin1String(c.stored)) << c.memo;
}

// FormShow fills the controls from the item and OkClick writes them back. As the invite box opens
// unchecked even for an item coded "invite", confirming without touching it empties the event
// code.
TEST_F(Editors, OkWritesTheControlsAndTheInviteCode)
{
    TvdAppointment* item = Add(3);
    item->SetEventCode(QStringLiteral("invite"));
    TAppointmentEditorModel editor(*item, Min30);
    editor.FormShow();
    EXPECT_FALSE(editor.Invite) << "never checked when the form opens";
    editor.Contacts = QStringLiteral("A\n\nB\n");
    editor.Subject = QStringLiteral("Budget");
    ASSERT_TRUE(editor.OkClick());
    EXPECT_EQ(item->Contact(), QStringLiteral("A, B, "));
    EXPECT_EQ(item->EventCode(), QString());
    EXPECT_EQ(item->Subject(), QStringLiteral("Budget"));
    EXPECT_TRUE(item->Modified);
    EXPECT_TRUE(item->ModifiedByEditor);
}

TEST_F(Editors, InvitedInAnyCaseDisablesTheInviteBox)
{
    TvdAppointment* item = Add(3);
    item->SetEventCode(QStringLiteral("INVITED"));
    TAppointmentEditorModel editor(*item, Min30);
    editor.FormShow();
    EXPECT_FALSE(editor.InviteEnabled);
}

TEST_F(Editors, ACategoryColoursANewItemOnLoadAndAnExistingOneOnlyWhenPicked)
{
    TvdCategories categories;
    categories.AddCategory()->Color = 0x0000FF;
    categories.AddCategory()->Color = 0x00FF00;
    // Both rounds store category 1 and a colour of their own. Only the new item takes the
    // category's 0x00FF00 on FormShow; the existing one keeps 0xABCDEF until CategoryChange picks
    // an entry.
    for (const bool isNew : {true, false}) {
        TvdAppointment* item = Add(3);
        item->SetColor(0xABCDEF);
        item->SetCategoryIndex(1);
        item->EditState = isNew ? esNewInEditor : esEditing;
        TAppointmentEditorModel editor(*item, Min30, &categories);
        editor.FormShow();
        EXPECT_EQ(editor.CategoryIndex, 1);
        EXPECT_EQ(editor.Color, isNew ? TColor(0x00FF00) : TColor(0xABCDEF)) << isNew;
        editor.CategoryChange(0);
        EXPECT_EQ(editor.Color, TColor(0x0000FF));
    }
}

TEST_F(Editors, AReadOnlyItemIsMarkedInTheCaption)
{
    TvdAppointment* item = Add(3);
    item->SetReadonly(true);
    // FormShow is not called: the flag and the caption are already set by the constructor.
    TAppointmentEditorModel editor(*item, Min30);
    EXPECT_TRUE(editor.ReadOnly);
    EXPECT_TRUE(editor.Caption.endsWith(QStringLiteral(" - (READ-ONLY)"))) << qPrintable(editor.Caption);
}

// The type's defaults go straight into the item, whatever the answer. The question only decides
// whether the controls are read again: No leaves the typed subject and the empty location, Yes
// shows "Beach" and loses the typed subject to the stored "Review".
TEST_F(Editors, ATypeChangeWritesTheDefaultsAtOnceAndYesReloads)
{
    TvdEventTypes& types = Appointments.GetEventTypes();
    TvdEventType* type = types.Add();
    type->TypeName = QStringLiteral("Holiday");
    type->Color = 0x00FFFF;
    type->Location = QStringLiteral("Beach");
    for (const int answer : {pbNo, pbYes}) {
        TvdAppointment* item = Add(3);
        TAppointmentEditorModel editor(*item, Min30);
        editor.FormShow();
        editor.Subject = QStringLiteral("typed");
        // Both recorders get the answer, so it holds whichever of them is asked.
        Dialogs.BoxAnswer = Patterns.BoxAnswer = answer;
        editor.TypeChange(types.IndexOfType(QStringLiteral("Holiday")));
        EXPECT_EQ(item->Color(), TColor(0x00FFFF)) << "written at once";
        EXPECT_EQ(item->Location(), QStringLiteral("Beach"));
        EXPECT_EQ(editor.Location, answer == pbYes ? QStringLiteral("Beach") : QString());
        EXPECT_EQ(editor.Subject, answer == pbYes ? QStringLiteral("Review") : QStringLiteral("typed"));
    }
}

TEST_F(Editors, CancelAfterCreatingARecurrenceRemovesIt)
{
    TvdAppointment* item = Add(3);
    TAppointmentEditorModel editor(*item, Min30);
    editor.FormShow();
    // The rule is attached to the item at once, before OK. Cancel therefore has to undo real
    // changes: the item's link to the rule and the rule itself in the collection.
    editor.RecurrenceClick();
    ASSERT_TRUE(item->IsRecurring());
    EXPECT_FALSE(editor.DatesShown);
    EXPECT_TRUE(editor.RecurrenceDesc.startsWith(QStringLiteral("Recurrence: \n")));
    editor.CancelClick();
    EXPECT_FALSE(item->IsRecurring());
    EXPECT_EQ(item->RecurrenceID(), QString());
    EXPECT_EQ(Rules->Count(), 0);
}

// The dialog changes the live rule, so the interval is 3 before anything is confirmed, and Cancel
// has to put back the 1. Series mode is not put back: it was on before the editor opened and is
// off afterwards.
TEST_F(Editors, CancelAfterChangingThePatternRestoresIt)
{
    TvdAppointment* item = Add(0);
    TvdRecurrence* rule = Series(item);
    rule->SetSeriesMode(true);
    Patterns.Change = [](TvdRecurrence& r) { r.SetInterval(3); };
    TAppointmentEditorModel editor(*item, Min30);
    editor.FormShow();
    editor.RecurrenceClick();
    EXPECT_EQ(rule->Interval(), 3);
    editor.CancelClick();
    EXPECT_EQ(rule->Interval(), 1);
    EXPECT_FALSE(rule->SeriesMode());
}

TEST_F(Editors, AChangedPatternAnsweredNoOrWithoutOccurrencesStaysOpen)
{
    TvdAppointment* item = Add(0);
    TvdRecurrence* rule = Series(item);
    rule->SetSeriesMode(true);
    Patterns.Change = [](TvdRecurrence& r) { r.SetInterval(2); };
    TAppointmentEditorModel editor(*item, Min30);
    editor.FormShow();
    editor.RecurrenceClick();
    // The rule has already changed; OK asks before applying it to the series, and No returns to
    // the editor.
    Patterns.BoxAnswer = pbNo;
    EXPECT_FALSE(editor.OkClick());
    EXPECT_TRUE(Patterns.Boxes.last().startsWith(QStringLiteral("Changes to the reccurence pattern")));

    // The end now lies three days before the start, so no date fits the rule. Even Yes cannot
    // close the editor then.
    Patterns.Change = [](TvdRecurrence& r) { r.SetEndDate(r.StartDate() - 3); };
    editor.RecurrenceClick();
    Patterns.BoxAnswer = pbYes;
    EXPECT_FALSE(editor.OkClick()) << "a series without occurrences";
}

// The list runs in half hours from midnight, so entry 20 is 20 * 30 = 600 minutes, or 10:00. The
// end lands at 11:00 because the item lasts an hour; MovingTheStartKeepsTheLength shows that a
// 45-minute item keeps its 45 minutes when an entry is picked.
TEST_F(Editors, PickingAStartEntrySelectsTheEndTwoSlotsLater)
{
    TAppointmentEditorModel editor(*Add(3), Min30);
    editor.FormShow();
    ASSERT_EQ(editor.StartTimes.size(), 48);
    editor.StartTimeChange(20);
    EXPECT_EQ(editor.StartTime, QStringLiteral("10:00"));
    EXPECT_EQ(editor.EndTime, QStringLiteral("11:00"));
}

// Index -1 means that the length is not an entry of the list and only the text describes it. From
// 09:00 to 11:00 on the next day is 26 hours, written as 1 day and 2 hours, and an end before the
// start gives a negative length. The wording and the double spaces are compared exactly.
TEST_F(Editors, DurationsAreAnEntryOrWrittenOut)
{
    const struct {
        const char* end;
        int endDay;
        int index;
        const char* text;
    } cases[] = {
        {"10:00", 0, 6, "1 hour"},
        {"10:30", 0, -1, "1 hours  30 minutes"},
        {"11:00", 1, -1, "1 Days  2 hrs  0 mins"},
        {"08:00", 0, -1, "-1 hours  0 minutes"},
    };
    for (const auto& c : cases) {
        TvdAppointment* item = Add(3);
        item->SetEndDate(kMonday + 3 + c.endDay);
        item->SetEndTime(QLatin1String(c.end));
        TAppointmentEditorModel editor(*item, Min30);
        editor.FormShow();
        EXPECT_EQ(editor.DurationIndex, c.index) << c.text;
        EXPECT_EQ(editor.DurationText, QLatin1String(c.text));
    }
}

TEST_F(Editors, ADurationAfterMovingTheStartEndsThatLongAfterTheNewStart)
{
    TvdAppointment* item = Add(3);
    TAppointmentEditorModel editor(*item, Min30);
    editor.FormShow();
    editor.StartTime = QStringLiteral("14:00");
    ASSERT_TRUE(editor.StartTimeExit());
    // Entry 6 is one hour, as in DurationsAreAnEntryOrWrittenOut. It has to count from the 14:00
    // in the control, as the item is written only by OK; counting from the item's 09:00 would give
    // 10:00.
    editor.DurationChange(6);
    EXPECT_EQ(editor.EndTime, QStringLiteral("15:00"));
    ASSERT_TRUE(editor.OkClick());
    EXPECT_EQ(item->StartTime(), QStringLiteral("14:00"));
    EXPECT_EQ(item->EndTime(), QStringLiteral("15:00"));
}

// The 45 minutes match no half-hour slot, so an end rounded to the list would show. A typed 13:10
// gives 13:55, and a picked 23:30 gives 00:15, which also has to move the end date on by a day.
TEST_F(Editors, MovingTheStartKeepsTheLength)
{
    TvdAppointment* item = Add(3, QStringLiteral("09:00"), QStringLiteral("09:45"));
    TAppointmentEditorModel editor(*item, Min30);
    editor.FormShow();
    editor.StartTime = QStringLiteral("13:10");
    ASSERT_TRUE(editor.StartTimeExit());
    EXPECT_EQ(editor.EndTime, QStringLiteral("13:55")) << "typed";
    editor.StartTimeChange(int(editor.StartTimes.indexOf(QStringLiteral("23:30"))));
    EXPECT_EQ(editor.EndTime, QStringLiteral("00:15")) << "picked, past midnight";
    EXPECT_EQ(editor.EndDate, kMonday + 4);
    ASSERT_TRUE(editor.OkClick());
    // The duration is in days, so times 1440 gives minutes.
    EXPECT_EQ(item->GetDuration() * 1440, 45);
}

// The item was made for 09:00 to 10:00, so those times would turn up in the log if the dialog were
// opened with them. The second opening repeats the check with a rule already attached.
TEST_F(Editors, TheRecurrenceDialogOpensWithTheTimesTheEditorShows)
{
    TvdAppointment* item = Add(3);
    TAppointmentEditorModel editor(*item, Min30);
    editor.FormShow();
    editor.StartTime = QStringLiteral("14:00");
    ASSERT_TRUE(editor.StartTimeExit());
    editor.RecurrenceClick();
    ASSERT_TRUE(item->IsRecurring());
    editor.StartTime = QStringLiteral("16:00");
    ASSERT_TRUE(editor.StartTimeExit());
    editor.RecurrenceClick();
    EXPECT_EQ(Patterns.Times, QStringList({QStringLiteral("14:00-15:00"), QStringLiteral("16:00-17:00")}));
}

// The time is rounded up to the slot length: 8:40:09 becomes 9:00 with 30 minutes and 8:45 with
// 15. A time exactly on a slot stays where it is, and 23:20 with 60 minutes runs over to midnight
// of the next day.
TEST_F(Editors, ANewAppointmentStartsOnTheNextWholeSlot)
{
    const TDateTime day = kMonday + 3;
    const auto at = [day](int h, int m, int s) { return day + (h * 3600 + m * 60 + s) / 86400.0; };
    const struct {
        TIntervals Interval;
        TDateTime Now;
        TDateTime Start;
    } cases[] = {
        {Min30, at(8, 40, 9), at(9, 0, 0)},
        {Min15, at(8, 40, 9), at(8, 45, 0)},
        {Min30, at(9, 0, 0), at(9, 0, 0)},
        {Min60, at(23, 20, 0), day + 1},
    };
    for (const auto& c : cases) {
        Appointments.SetIntervals(c.Interval);
        // Times are fractions of a day in floating point, so half a second of difference is
        // allowed.
        EXPECT_NEAR(Appointments.NextSlotStart(c.Now), c.Start, 0.5 / 86400) << c.Interval;
    }
}

// The date just set wins and the other one gives way. Start and end begin on day 3: a start on 5
// pulls the end to 5, then an end on 4 pulls the start back to 4. An end on 6 conflicts with
// nothing, so the start stays and the event now spans several days, which disables the all-day
// box.
TEST_F(Editors, DateChangesKeepStartBeforeEnd)
{
    TAppointmentEditorModel editor(*Add(3), Min30);
    editor.FormShow();
    editor.SetStartDate(kMonday + 5);
    EXPECT_EQ(editor.EndDate, kMonday + 5) << "the end follows the start";
    editor.SetEndDate(kMonday + 4);
    EXPECT_EQ(editor.StartDate, kMonday + 4) << "an earlier end moves the start";
    editor.SetEndDate(kMonday + 6);
    EXPECT_FALSE(editor.AllDayEnabled);
}

TEST_F(Editors, PastStartShowsTheNoticeAndAllDaySkipsTheDateCheck)
{
    TvdAppointment* item = Add(-2);
    TAppointmentEditorModel editor(*item, Min30);
    editor.FormShow();
    ASSERT_FALSE(editor.Notices.isEmpty());
    EXPECT_EQ(editor.Notices.first(), (TvdEditorNotice{QLatin1String(kPastAppointment), 0}));
    // The end is now an hour before the 09:00 start on the same day. Checking all-day lets the
    // same times pass, since they no longer count.
    editor.EndTime = QStringLiteral("08:00");
    EXPECT_FALSE(editor.ValidateDates());
    EXPECT_EQ(Patterns.Boxes.last(), QStringLiteral("Starting date/time must be before ending date/time!"));
    editor.AllDayClick(true);
    EXPECT_TRUE(editor.ValidateDates());
}

// No stops OK before anything is written and sends the focus to the reminder's lead time. Yes lets
// OK go on, but without the reminder, both in the control and in the item.
TEST_F(Editors, APastReminderAnsweredNoKeepsTheDialogAndYesUnchecksIt)
{
    for (const int answer : {pbNo, pbYes}) {
        TvdAppointment* item = Add(-1);
        TAppointmentEditorModel editor(*item, Min30);
        editor.FormShow();
        editor.ReminderClick(true);
        Patterns.BoxAnswer = answer;
        EXPECT_EQ(editor.OkClick(), answer == pbYes);
        EXPECT_TRUE(Patterns.Boxes.last().startsWith(QStringLiteral("The reminder for this activity")));
        if (answer == pbNo) {
            EXPECT_EQ(editor.FocusRequest, QStringLiteral("cboReminderLead"));
            EXPECT_EQ(item->StartDate(), kMonday - 1) << "the item as found";
        } else {
            EXPECT_FALSE(editor.Reminder);
            EXPECT_FALSE(item->Reminder());
        }
    }
}

TEST_F(Editors, AMultiDayAppointmentAsksTheAllDayQuestion)
{
    TvdAppointment* item = Add(3);
    TAppointmentEditorModel editor(*item, Min30);
    editor.FormShow();
    // Only the end moves, to the day after the start; that alone brings up the question on OK, and
    // Yes turns the item into an all-day one.
    editor.SetEndDate(kMonday + 4);
    Patterns.BoxAnswer = pbYes;
    ASSERT_TRUE(editor.OkClick());
    EXPECT_TRUE(Patterns.Boxes.last().startsWith(QStringLiteral("This event spans multiple days.")));
    EXPECT_TRUE(item->AllDay());
}

// The error goes through the general prompts and not through the calendar's message boxes, so it
// is looked for in Prompts.Log. A false result together with FocusRequest tells the form to keep
// the cursor in the box.
TEST_F(Editors, AnUnreadableTimeOnLeavingTheBoxIsReportedAndKeepsTheFocus)
{
    TAppointmentEditorModel editor(*Add(3), Min30);
    editor.FormShow();
    editor.StartTime = QStringLiteral("25:99");
    EXPECT_FALSE(editor.StartTimeExit());
    EXPECT_EQ(editor.FocusRequest, QStringLiteral("cboStartTime"));
    ASSERT_EQ(Prompts.Log.size(), 1);
    EXPECT_EQ(Prompts.Log.first().What, QStringLiteral("message"));
}

TEST_F(Editors, EndListDropsDownFromTheStartOrTheNextEntryAfterATypedTime)
{
    TAppointmentEditorModel editor(*Add(3), Min30);
    editor.FormShow();
    editor.EndTimeDropDown();
    EXPECT_EQ(editor.EndTimes.first(), QStringLiteral("09:00"));
    // StartTimeExit is not called, so the list has to be built from the text in the start box.
    // 09:10 is no slot, and the first entry is the next half hour, 09:30.
    editor.StartTime = QStringLiteral("09:10");
    editor.EndTimeDropDown();
    EXPECT_EQ(editor.EndTimes.first(), QStringLiteral("09:30"));
}

// Adds a task collection to the appointment fixture. It is tied to the same recording data action
// in the constructor, before a test can create a task.
struct TaskEditors : Editors {
    TaskEditors()
    {
        TvdCollection::SetDataAction(&Tasks, &Action);
    }
    // The start is always the day before the due date, so NewTask(5) starts on kMonday + 4.
    TvdTask* NewTask(int dueDay)
    {
        TvdTask* task = Tasks.NewTask();
        task->SetStartDate(kMonday + dueDay - 1);
        task->SetDueDate(kMonday + dueDay);
        return task;
    }
    TvdTasks Tasks;
};

// What "In Progress" sets depends on the status before it: coming from "Completed" it gives 75,
// coming from "Not Started" it gives 25. In the other direction 100 means "Completed" and 50 means
// "In Progress".
TEST_F(TaskEditors, StatusAndPercentageFollowEachOther)
{
    TTaskEditorModel editor(*NewTask(5), Min30);
    editor.FormShow();
    editor.PercentChange(100);
    EXPECT_EQ(editor.Status, QStringLiteral("Completed"));
    editor.StatusChange(QStringLiteral("In Progress"));
    EXPECT_EQ(editor.PercentComplete, 75);
    editor.StatusChange(QStringLiteral("Not Started"));
    editor.StatusChange(QStringLiteral("In Progress"));
    EXPECT_EQ(editor.PercentComplete, 25);
    editor.PercentChange(50);
    EXPECT_EQ(editor.Status, QStringLiteral("In Progress"));
}

// One day either way has its own word, and larger distances are counted. Image 1 goes with tasks
// due today or later, image 0 with overdue ones. The spaces at the ends belong to the expected
// text.
TEST_F(TaskEditors, TheDueNoticeCountsDaysFromToday)
{
    const struct {
        int dueDay;
        const char* text;
        int image;
    } cases[] = {
        {0, " Due today.", 1},       {1, " Due tomorrow.", 1},          {5, " Due in 5 Days ", 1},
        {-1, " Due yesterday.", 0}, {-3, " Overdue by 3 Days ", 0},
    };
    for (const auto& c : cases) {
        TTaskEditorModel editor(*NewTask(c.dueDay), Min30);
        editor.FormShow();
        ASSERT_EQ(editor.Notices.size(), 1) << c.text;
        EXPECT_EQ(editor.Notices.first(), (TvdEditorNotice{QLatin1String(c.text), c.image}));
    }
}

// A date of 0 means none. Without a due date the start is cleared too, and a start set later must
// not bring a due date back, unlike the appointment editor, where the end follows the start.
TEST_F(TaskEditors, ClearingTheDueDateClearsTheStartAndTheNotice)
{
    TTaskEditorModel editor(*NewTask(5), Min30);
    editor.FormShow();
    editor.SetDueDate(0);
    EXPECT_EQ(editor.StartDate, 0);
    EXPECT_TRUE(editor.Notices.isEmpty());
    editor.SetStartDate(kMonday + 9);
    EXPECT_EQ(editor.DueDate, 0) << "no due date stays none";
}

TEST_F(TaskEditors, CheckingTheReminderOnNoneProposesTodayAtEight)
{
    TTaskEditorModel editor(*NewTask(5), Min30);
    editor.FormShow();
    EXPECT_EQ(editor.RemindTime, QStringLiteral("None"));
    EXPECT_EQ(editor.RemindTimes.first(), QStringLiteral("None"));
    editor.ReminderClick(true);
    EXPECT_EQ(editor.RemindDate, kMonday);
    EXPECT_EQ(editor.RemindTime, QStringLiteral("08:00"));
    // An empty time counts as choosing "None", and it clears the date that the checkbox had
    // proposed.
    editor.RemindTimeChange(QString());
    EXPECT_EQ(editor.RemindDate, 0);
    EXPECT_EQ(editor.RemindTime, QStringLiteral("None"));
}

// The control cannot show "Blocked", so it stays empty, and OK writes what the control holds.
// Opening such a task and confirming it is enough to lose the old status.
TEST_F(TaskEditors, AStatusOutsideTheListIsWrittenBackEmptyUnlessPicked)
{
    TvdTask* task = NewTask(5);
    task->SetStatus(QStringLiteral("Blocked"));
    TTaskEditorModel editor(*task, Min30);
    editor.FormShow();
    EXPECT_EQ(editor.Status, QString());
    ASSERT_TRUE(editor.OkClick());
    EXPECT_EQ(task->Status(), QString());
    EXPECT_FALSE(task->Complete());
}

TEST_F(TaskEditors, AStartAfterTheDueDateIsRefused)
{
    TvdTask* task = NewTask(5);
    TTaskEditorModel editor(*task, Min30);
    editor.FormShow();
    // The field is assigned directly and not through SetStartDate, so the two dates really do
    // conflict when OK checks them. The refusal must leave the task's own start at day 4.
    editor.StartDate = kMonday + 7;
    EXPECT_FALSE(editor.OkClick());
    EXPECT_EQ(Patterns.Boxes.last(), QStringLiteral("Starting date/time must be before ending date/time!"));
    EXPECT_EQ(task->StartDate(), kMonday + 4);
}

} // namespace
