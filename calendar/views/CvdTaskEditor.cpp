/*
 * Keeps the task editor's fields consistent while they are edited and moves them between the task
 * and the editor. Loading pushes the task's values through the same date handlers the controls
 * use, so the due notice and the reminder pair are set up on the way. Status and percentage drive
 * each other, a later start pushes the due date along, and reminder date and time are either both
 * set or both cleared by their handlers. Nothing reaches the task until WriteToEvent, which relies
 * on the base editor accepting first.
 */
#include "calendar/views/CvdTaskEditor.h"

#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/model/ICalendarDialogs.h"

#include <cmath>

const char* const kReminderPassed =
    "The reminder for this activity cannot be set\rbecause its time has passed. Is this OK?";

namespace {

const QString kNone = QStringLiteral("None");

// Days are counted from today, negative for the past. The cases take -1, 0 and 1, so the default
// sees only plurals: 3 gives " Due in 3 Days " and -3 gives " Overdue by 3 Days ".
QString DueText(int days)
{
    switch (days) {
    case 0:
        return QStringLiteral(" Due today.");
    case 1:
        return QStringLiteral(" Due tomorrow.");
    case -1:
        return QStringLiteral(" Due yesterday.");
    default:
        return days > 1 ? QStringLiteral(" Due in %1 Days ").arg(days)
                        : QStringLiteral(" Overdue by %1 Days ").arg(-days);
    }
}

} // namespace

TTaskEditorModel::TTaskEditorModel(TvdTask& task, TIntervals intervals, TvdCategories* categories)
    : TBaseEventEditorModel(task, QStringLiteral("Task"), categories), FTask(task), FIntervals(intervals)
{
    // The slots must be filled in before "None" is prepended, so that it stands first in the list.
    FillTimeList(SlotsPerHour(intervals), RemindTimes, 0, 0);
    RemindTimes.prepend(kNone);
}

QStringList TTaskEditorModel::Statuses()
{
    return {QStringLiteral("Not Started"),        QStringLiteral("In Progress"),
            QStringLiteral("Completed"),          QStringLiteral("Waiting on someone"),
            QStringLiteral("Waiting for something"), QStringLiteral("Deferred")};
}

QStringList TTaskEditorModel::Priorities()
{
    return {QStringLiteral("Low"), QStringLiteral("Normal"), QStringLiteral("High")};
}

QString TTaskEditorModel::DefaultReminderTime()
{
    // The literal is turned into a time value and formatted again, so the result follows the
    // profile's short time format.
    return FormatDateTime(FormatProfile().ShortTimeFormat, StrToTime(NormalizeTimeText(QStringLiteral("8:00 AM"))));
}

void TTaskEditorModel::LoadFromEvent()
{
    TBaseEventEditorModel::LoadFromEvent();
    // Start goes before due: a due date left from an earlier load may be pushed by the start
    // handler, and the task's own due date then replaces it.
    SetStartDate(FTask.StartDate());
    SetDueDate(FTask.DueDate());
    // This may fill in the default time, so the stored time has to be assigned after it.
    RemindDateChange(FTask.ReminderDate());
    RemindTime = FTask.ReminderTime().isEmpty() ? kNone : FTask.ReminderTime();
    // A status outside the list loads as empty, which means no entry is selected; priority works
    // the same way.
    Status = Statuses().contains(FTask.Status()) ? FTask.Status() : QString();
    Priority = Priorities().contains(FTask.Priority()) ? FTask.Priority() : QString();
    PercentComplete = FTask.PercentComplete();
    Owner = FTask.EventOwner();
}

bool TTaskEditorModel::WriteToEvent()
{
    // If the base editor refuses, none of the fields below are written.
    if (!TBaseEventEditorModel::WriteToEvent())
        return false;
    FTask.SetStartDate(StartDate);
    FTask.SetDueDate(DueDate);
    FTask.SetReminderDate(RemindDate);
    FTask.SetReminderTime(RemindTime);
    FTask.SetStatus(Status);
    FTask.SetPercentComplete(PercentComplete);
    FTask.SetEventOwner(Owner);
    FTask.SetPriority(Priority);
    // Completion follows the status text alone, not the percentage.
    FTask.SetComplete(Status == QLatin1String("Completed"));
    FTask.SetReminder(Reminder);
    return true;
}

bool TTaskEditorModel::ValidateReminder()
{
    if (!Reminder)
        return true;
    const std::optional<TDateTime> moment = TryApplyTimeText(RemindTime, RemindDate);
    // Text that yields no moment passes, and so does a reminder due exactly now.
    if (!moment || *moment >= CalendarNow())
        return true;
    if (CalendarDialogs().MessageBox(QString(), QLatin1String(kReminderPassed), TMessageKind::Confirmation,
                                     pbYes | pbNo)
        != pbYes)
        return false;
    // Yes means going on without a reminder, so it is switched off; any other answer returns false
    // and leaves it on.
    TBaseEventEditorModel::ReminderClick(false);
    return true;
}

bool TTaskEditorModel::ValidateDates()
{
    // A due date of 0 means none, so there is nothing to compare; start and due on the same day
    // are valid.
    if (DueDate == 0 || StartDate <= DueDate)
        return true;
    CalendarDialogs().Beep();
    CalendarDialogs().MessageBox(QString(), QLatin1String(kStartBeforeEnd), TMessageKind::Error, pbOK);
    return false;
}

bool TTaskEditorModel::EditorTimes(TDateTime& start, TDateTime& end) const
{
    const TDateTime day = DueDate != 0 ? DueDate : StartDate;
    if (day == 0)
        return false;
    // The time of day is cut off and both ends get the same day: 45000.75 gives 45000 for each.
    start = end = std::trunc(day);
    return true;
}

void TTaskEditorModel::ReminderClick(bool checked)
{
    TBaseEventEditorModel::ReminderClick(checked);
    if (checked && RemindTime == kNone) {
        RemindDate = CalendarToday();
        RemindTime = DefaultReminderTime();
    }
}

void TTaskEditorModel::RemindTimeChange(const QString& text)
{
    // Without a time the date goes too, the counterpart of RemindDateChange, where a date of 0
    // resets the time to "None".
    if (text.isEmpty() || text == kNone) {
        RemindDate = 0;
        RemindTime = kNone;
        return;
    }
    RemindTime = text;
}

void TTaskEditorModel::RemindDateChange(TDateTime date)
{
    RemindDate = std::trunc(date);
    if (RemindDate == 0)
        RemindTime = kNone;
    else if (RemindTime == kNone || RemindTime.isEmpty())
        RemindTime = DefaultReminderTime();
}

// Only three statuses touch the percentage. "In Progress" corrects just the two ends, 0 to 25 and
// 100 to 75, so 40 stays 40; "Deferred" and the waiting ones change nothing.
void TTaskEditorModel::StatusChange(const QString& status)
{
    Status = status;
    if (status == QLatin1String("Not Started"))
        PercentComplete = 0;
    else if (status == QLatin1String("Completed"))
        PercentComplete = 100;
    else if (status == QLatin1String("In Progress") && PercentComplete == 0)
        PercentComplete = 25;
    else if (status == QLatin1String("In Progress") && PercentComplete == 100)
        PercentComplete = 75;
}

void TTaskEditorModel::PercentChange(int value)
{
    PercentComplete = value;
    // Values outside 0 to 100 are stored but leave the status as it was.
    if (value == 0)
        Status = QStringLiteral("Not Started");
    else if (value == 100)
        Status = QStringLiteral("Completed");
    else if (value > 0 && value < 100)
        Status = QStringLiteral("In Progress");
}

void TTaskEditorModel::SetStartDate(TDateTime date)
{
    SetDay(StartDate, date, [this](TDateTime old, TDateTime now) { StartDateChanged(old, now); });
}

void TTaskEditorModel::SetDueDate(TDateTime date)
{
    SetDay(DueDate, date, [this](TDateTime old, TDateTime now) { DueDateChanged(old, now); });
}

void TTaskEditorModel::StartDateChanged(TDateTime, TDateTime newDate)
{
    // A task without a due date keeps none.
    if (DueDate != 0 && DueDate < newDate)
        DueDate = newDate;
    // DueDate was assigned directly, without its handler, so the notice has to be refreshed here.
    ShowDueNotice(DueDate);
}

void TTaskEditorModel::DueDateChanged(TDateTime, TDateTime newDate)
{
    if (newDate == 0)
        StartDate = 0;
    ShowDueNotice(DueDate);
}

void TTaskEditorModel::ShowDueNotice(TDateTime dueDate)
{
    // Only the due line goes: another notice (a series pattern) may stand first.
    if (dueDate == 0) {
        // DueNotice holds the exact text last shown, which is how the line is found again among
        // the others.
        RemoveNotice(DueNotice);
        DueNotice.clear();
        return;
    }
    const int days = int(std::trunc(std::trunc(dueDate) - CalendarToday()));
    const QString text = DueText(days);
    // An overdue line is placed at 0, others at 1. The previous text goes along as the line to
    // replace, or the new text itself when none was shown.
    ShowNotice(days < 0 ? 0 : 1, text, DueNotice.isEmpty() ? text : DueNotice);
    DueNotice = text;
}
