/*
 * Works out what the reminder window shows and carries out its dismiss and snooze steps. Both act
 * on the current item in a fixed order: ask the item's collection, change the item, let the
 * collection store it, then take it off the due list. That last step leaves no current item, so
 * SelectFirstItem has to be called to go on with the next one. The due list is borrowed through a
 * pointer and must outlive its use here.
 */
#include "calendar/views/CvdReminderWindow.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdReminder.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/CvdTimeText.h"

#include <QFileInfo>

const QList<TvdSnoozeChoice>& SnoozeChoices()
{
    static const QList<TvdSnoozeChoice> choices = {
        {"5 minutes", 5},   {"10 minutes", 10}, {"15 minutes", 15}, {"30 minutes", 30}, {"45 minutes", 45},
        {"1 hour", 60},     {"2 hours", 120},   {"4 hours", 240},   {"6 hours", 360},   {"8 hours", 480},
        {"1 day", 1440},    {"2 days", 2880},   {"3 days", 4320},   {"4 days", 5760},   {"5 days", 7200},
        {"6 days", 8640},   {"1 week", 10080},
    };
    return choices;
}

// A day is 1440 minutes or 86400 seconds, the units of the sum below. The whole part of the result
// becomes the date and the fraction the time text, so a snooze past midnight moves the date on by
// itself.
TvdSnoozeTime ComputeSnoozeTime(TDateTime now, int minutes)
{
    // To the second, so 23:30 + 60 minutes is 00:30 and not a hair before it.
    const TDateTime at = std::round((now + minutes / 1440.0) * 86400.0) / 86400.0;
    const TDateTime day = std::floor(at);
    return {day, FormatTimeText(QString(), at - day)};
}

QString ReminderCaption(int count)
{
    return QString::number(count) + (count < 2 ? QStringLiteral(" Reminder") : QStringLiteral(" Reminders"));
}

TDateTime ReminderDateTime(const TvdCustomEvent& item)
{
    return item.GetReminderDateTime();
}

namespace {

// Kind 1 counts to its reminder moment, others to their start. When the start time text can't be
// applied, the bare start date is used.
TDateTime DueMoment(const TvdCustomEvent& item)
{
    if (item.EventKind() == 1)
        return ReminderDateTime(item);
    return TryApplyTimeText(item.StartTime(), item.StartDate()).value_or(item.StartDate());
}

} // namespace

QString ReminderDueText(const TvdCustomEvent& item, TDateTime now)
{
    return FormatTimeUntil(DueMoment(item), now, true).toLower();
}

QString ReminderDescription(const TvdCustomEvent& item)
{
    const QString longDate = FormatProfile().LongDateFormat;
    // Shows the reminder's date and time, the same moment DueMoment counts to, and not a separate
    // due date.
    if (item.EventKind() == 1)
        return QStringLiteral("Due:  ") + FormatDateTime(longDate, item.ReminderDate()) + QStringLiteral("  ") +
               item.ReminderTime();
    return QStringLiteral("Start time:  ") + FormatDateTime(longDate, item.StartDate()) + QStringLiteral("  ") +
           item.StartTime();
}

// The default is used only when the item names no file. An item file that doesn't exist gives an
// empty result, not the default. The name MailBeep, in any letter case, also gives an empty one.
QString ReminderAlarmFile(const QString& itemFile, const QString& defaultFile)
{
    const QString name = itemFile.isEmpty() ? defaultFile : itemFile;
    if (name.isEmpty() || name.compare(QLatin1String("MailBeep"), Qt::CaseInsensitive) == 0)
        return {};
    const QFileInfo file(name);
    return file.exists() && file.isFile() ? file.absoluteFilePath() : QString();
}

// --- TvdReminderWindowModel

TvdReminderWindowModel::TvdReminderWindowModel(TvdReminder* reminder, const QList<TvdCustomEvent*>* dueList)
    : FReminder(reminder), FDueList(dueList)
{
}

// The shared empty list lets callers count and iterate without a null test.
const QList<TvdCustomEvent*>& TvdReminderWindowModel::DueList() const
{
    static const QList<TvdCustomEvent*> none;
    return FDueList ? *FDueList : none;
}

void TvdReminderWindowModel::SetCurrentEvent(TvdCustomEvent* item)
{
    FCurrent = item;
    FCurrentID = item ? item->EventID() : QString();
}

// Compares the list pointers, not their contents, and leaves the current item as it is.
bool TvdReminderWindowModel::SetReminderEvents(const QList<TvdCustomEvent*>* list)
{
    if (list == FDueList)
        return false;
    FDueList = list;
    return true;
}

// An item that is neither a task nor an appointment, or that has no collection, is allowed, since
// there is nobody to ask.
bool TvdReminderWindowModel::ConfirmChange(TvdCustomEvent* item)
{
    bool allow = true;
    if (auto* task = dynamic_cast<TvdTask*>(item)) {
        if (TvdTasks* tasks = task->Tasks())
            tasks->DoBeforeEdit(task, allow);
    } else if (auto* appointment = dynamic_cast<TvdAppointment*>(item)) {
        if (TvdAppointments* appointments = appointment->Appointments())
            appointments->DoBeforeEdit(appointment, allow);
    }
    return allow;
}

void TvdReminderWindowModel::CommitChange(TvdCustomEvent* item)
{
    if (auto* task = dynamic_cast<TvdTask*>(item)) {
        if (TvdTasks* tasks = task->Tasks())
            tasks->DoAfterEdit(task);
    } else if (auto* appointment = dynamic_cast<TvdAppointment*>(item)) {
        if (TvdAppointments* appointments = appointment->Appointments())
            appointments->DoAfterEdit(appointment);
    }
}

// Without a reminder object the list stays as it is, but the current item is still cleared.
void TvdReminderWindowModel::RemoveFromList(TvdCustomEvent* item)
{
    if (FReminder)
        FReminder->RemoveFromDueList(item);
    if (item == FCurrent)
        SetCurrentEvent(nullptr);
}

bool TvdReminderWindowModel::DismissCurrent()
{
    // The local pointer keeps all the steps on one item, even if the current one changes during
    // the edit calls.
    TvdCustomEvent* item = FCurrent;
    if (!item || !ConfirmChange(item))
        return false;
    item->SetReminder(false);
    CommitChange(item);
    RemoveFromList(item);
    return true;
}

void TvdReminderWindowModel::DismissAll()
{
    // Works on a copy, because each dismissal takes its item off the list being walked.
    const QList<TvdCustomEvent*> items = DueList();
    for (int i = items.size() - 1; i >= 0; --i) {
        SetCurrentEvent(items[i]);
        DismissCurrent();
    }
}

bool TvdReminderWindowModel::Snooze(int minutes, TDateTime now)
{
    TvdCustomEvent* item = FCurrent;
    if (!item || !ConfirmChange(item))
        return false;
    // A snoozed occurrence must not turn into an exception of its series.
    const bool was = item->SuppressExceptionFields;
    // The flag must stay set until after CommitChange, so that both the setters and the storing
    // run under it. The earlier value is put back afterwards, as it may already have been true.
    item->SuppressExceptionFields = true;
    const TvdSnoozeTime at = ComputeSnoozeTime(now, minutes);
    // At 23:30 a snooze of 60 minutes stores the next day's date with the time text of 00:30. Both
    // must be set, or the reminder would fall on the wrong day.
    item->SetReminderDate(at.Date);
    item->SetReminderTime(at.Time);
    CommitChange(item);
    RemoveFromList(item);
    item->SuppressExceptionFields = was;
    return true;
}

bool TvdReminderWindowModel::SelectFirstItem()
{
    if (DueList().isEmpty()) {
        SetCurrentEvent(nullptr);
        return false;
    }
    SetCurrentEvent(DueList().first());
    return true;
}
