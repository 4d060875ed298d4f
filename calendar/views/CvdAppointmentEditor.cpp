/*
 * Keeps the appointment editor's dates, time texts, duration and all-day state in step while the
 * user changes them, and carries them to the appointment on OK. LoadFromEvent fills the fields and
 * FormShow completes the start time and notes it as the point from which later moves are measured.
 * After that, a changed start shifts the end, a changed end recalculates the duration, and a
 * chosen duration sets the end. Times stay text until MomentOf joins them with a date, whose whole
 * part is the day. OkClick reschedules the appointment before the base class does its part, and
 * undoes that if the base class refuses.
 */
#include "calendar/views/CvdAppointmentEditor.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdRecurrence.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/model/ICalendarDialogs.h"

#include <cmath>

const char* const kPastAppointment = "This appointment occurs in the past.";

namespace {

const char* const kMultiDay = "This event spans multiple days.  Would\ryou like to make it an all day event?";

// An empty time counts as midnight, and any time of day already in the date is cut off first. The
// result is empty when the text cannot be applied, so callers must test it.
std::optional<TDateTime> MomentOf(const QString& timeText, TDateTime date)
{
    return TryApplyTimeText(timeText.isEmpty() ? QStringLiteral("00:00") : timeText, std::trunc(date));
}

QString ShortTime(TDateTime moment)
{
    return FormatDateTime(FormatProfile().ShortTimeFormat, moment);
}

} // namespace

QStringList EditorDurationTexts()
{
    return DurationTexts();
}

QString DurationWords(TDateTime days)
{
    // Rounded to whole minutes first, since a fraction of a day is seldom exact. 1.5 days are 2160
    // minutes and give "1 Days  12 hrs  0 mins"; -0.0625 days are 90 minutes back and give "-1
    // hours  30 minutes".
    const qint64 total = std::llround(std::abs(days) * 1440);
    const qint64 wholeDays = total / 1440;
    const qint64 hours = total % 1440 / 60;
    const qint64 minutes = total % 60;
    if (wholeDays != 0)
        return QStringLiteral("%1 Days  %2 hrs  %3 mins").arg(wholeDays).arg(hours).arg(minutes);
    return QStringLiteral("%1%2 hours  %3 minutes").arg(days < 0 ? QStringLiteral("-") : QString()).arg(hours).arg(minutes);
}

TAppointmentEditorModel::TAppointmentEditorModel(TvdAppointment& item, TIntervals intervals, TvdCategories* categories)
    : TBaseEventEditorModel(item, QStringLiteral("Appointment"), categories), FAppointment(item), FIntervals(intervals)
{
    FillTimeList(SlotsPerHour(intervals), StartTimes, 0, 0);
    EndTimes = StartTimes;
}

TvdAppointments* TAppointmentEditorModel::Appointments() const
{
    return FAppointment.Appointments();
}

void TAppointmentEditorModel::LoadFromEvent()
{
    TBaseEventEditorModel::LoadFromEvent();
    // The guard lives until the method returns, so it covers all the assignments below.
    TLoading loading(*this);
    Location = FAppointment.Location();
    SetStartDate(FAppointment.StartDate());
    StartTime = FAppointment.StartTime();
    SetEndDate(FAppointment.EndDate());
    EndTime = FAppointment.EndTime();
    ReminderLeadIndex = FAppointment.ReminderLeadIndex();
    AllDay = FAppointment.AllDay();
    DontOverlap = FAppointment.NoOverlap();
    ShowTimeAs = FAppointment.ShowTimeAs();
}

void TAppointmentEditorModel::FormShow()
{
    TBaseEventEditorModel::FormShow();
    StartTime = CompleteTimeText(StartTime, int(StartTime.size())).Text;
    // Taken after the text has been completed; KeepLength measures the first move of the start
    // from this moment.
    FKeptStart = MomentOf(StartTime, StartDate);
    CheckPastTime();
    UpdateDuration();
    if (IsEditingSeries())
        RescheduleEnabled = false;
}

void TAppointmentEditorModel::SetStartDate(TDateTime date)
{
    SetDay(StartDate, date, [this](TDateTime old, TDateTime now) { StartDateChanged(old, now); });
}

void TAppointmentEditorModel::SetEndDate(TDateTime date)
{
    SetDay(EndDate, date, [this](TDateTime old, TDateTime now) { EndDateChanged(old, now); });
}

void TAppointmentEditorModel::StartDateChanged(TDateTime oldDate, TDateTime newDate)
{
    // A zero date is refused and the former one put back.
    if (newDate == 0) {
        StartDate = oldDate;
        return;
    }
    const QString past = QLatin1String(kPastAppointment);
    if (StartDate < CalendarToday())
        ShowNotice(0, past, past);
    else
        RemoveNotice(past);
    // A new start date makes the item a one-day item again. Callers that want to keep a longer
    // span must set the end date afterwards, as QuickReschedule does.
    EndDate = StartDate;
    AllDayEnabled = true;
    UpdateDuration();
}

void TAppointmentEditorModel::EndDateChanged(TDateTime oldDate, TDateTime newDate)
{
    if (newDate == 0) {
        EndDate = oldDate;
        return;
    }
    // An end before the start pulls the start along: with the start on the 12th and the end set to
    // the 10th, both become the 10th.
    if (EndDate < StartDate)
        SetStartDate(EndDate);
    AllDayEnabled = StartDate == EndDate;
    UpdateDuration();
}

// Shows the time between start and end as a list entry if one has exactly that many minutes,
// otherwise in words with index -1. While either time is unreadable, the last duration stays.
void TAppointmentEditorModel::UpdateDuration()
{
    const std::optional<TDateTime> start = MomentOf(StartTime, StartDate);
    const std::optional<TDateTime> end = MomentOf(EndTime, EndDate);
    if (!start || !end)
        return;
    const TDateTime days = *end - *start;
    const qint64 minutes = std::llround(days * 1440);
    // The position in ReminderLeadTimes is also the position in the duration texts, so the two
    // tables must keep the same order and at least 28 entries. DurationChange relies on the same
    // limit.
    for (int i = 0; i < 28; ++i) {
        if (ReminderLeadTimes[i] == minutes) {
            DurationIndex = i;
            DurationText = EditorDurationTexts().at(i);
            return;
        }
    }
    DurationIndex = -1;
    DurationText = DurationWords(days);
}

void TAppointmentEditorModel::DurationChange(int index)
{
    if (index < 0 || index >= 28)
        return;
    // From the start the boxes show, so a moved start keeps the end after it.
    const std::optional<TDateTime> start = MomentOf(StartTime, StartDate);
    if (!start)
        return;
    const TDateTime end = *start + ReminderLeadTimes[index] / 1440.0;
    // Set before the end date, because EndDateChanged recalculates the duration from EndTime. A
    // start at 23:30 plus 60 minutes ends half an hour after midnight on the next day, which also
    // disables the all-day box.
    EndTime = ShortTime(end);
    SetEndDate(end);
    AllDayEnabled = StartDate == EndDate;
    // Written last, so that the user's choice stands over whatever UpdateDuration put into these
    // two fields on the way.
    DurationIndex = index;
    DurationText = EditorDurationTexts().at(index);
}

void TAppointmentEditorModel::StartTimeChange(int index)
{
    if (index < 0 || index >= StartTimes.size())
        return;
    StartTime = StartTimes.at(index);
    KeepLength();
}

// Moves the end by as much as the start has moved since FKeptStart. With 09:00 to 10:00 and the
// start changed to 11:30, the end becomes 10:00 + 11:30 - 09:00 = 12:30. An all-day item or an
// unreadable time leaves the end alone.
void TAppointmentEditorModel::KeepLength()
{
    const std::optional<TDateTime> start = MomentOf(StartTime, StartDate);
    const std::optional<TDateTime> end = MomentOf(EndTime, EndDate);
    if (!AllDay && start && end && FKeptStart) {
        const TDateTime moved = *end + *start - *FKeptStart;
        // The end date is assigned directly, without EndDateChanged, so the all-day box must be
        // updated here. A moved end past midnight carries into the next day.
        EndDate = std::trunc(moved);
        EndTime = ShortTime(moved);
        AllDayEnabled = StartDate == EndDate;
    }
    // Renewed on every call, even if the end was not moved. An unreadable start empties it, and
    // the next readable one then just sets a new reference.
    FKeptStart = start;
    UpdateDuration();
}

// The two results are written only if both times can be read; on false they are untouched.
bool TAppointmentEditorModel::EditorTimes(TDateTime& start, TDateTime& end) const
{
    const std::optional<TDateTime> from = MomentOf(StartTime, StartDate);
    const std::optional<TDateTime> to = MomentOf(EndTime, EndDate);
    if (!from || !to)
        return false;
    start = *from;
    end = *to;
    return true;
}

void TAppointmentEditorModel::EndTimeDropDown()
{
    if (EndDate != StartDate)
        return;
    // For a one-day item the end list starts at the start time itself, so no earlier end is
    // offered.
    qsizetype first = StartTimes.indexOf(StartTime);
    if (first < 0) {
        // A typed time between entries: the list runs from the next entry.
        const std::optional<int> typed = ReadTimeSeconds(StartTime);
        // Stands if no later entry is found or the start cannot be read, and leaves the end list
        // empty. With half-hour entries, a start of 09:10 gives a list from 09:30.
        first = StartTimes.size();
        for (qsizetype i = 0; typed && i < StartTimes.size(); ++i) {
            if (ReadTimeSeconds(StartTimes.at(i)).value_or(-1) > *typed) {
                first = i;
                break;
            }
        }
    }
    EndTimes = StartTimes.mid(first);
}

bool TAppointmentEditorModel::ExitTimeBox(QString& text, const char* control)
{
    // The completed text goes back into the box even if it then proves invalid; in that case the
    // named control is to get the focus again.
    text = CompleteTimeText(text, int(text.size())).Text;
    if (!IsValidTimeText(text)) {
        FocusRequest = QLatin1String(control);
        return false;
    }
    return true;
}

bool TAppointmentEditorModel::StartTimeExit()
{
    if (!ExitTimeBox(StartTime, "cboStartTime"))
        return false;
    CheckPastTime();
    // Runs after the text has been completed and found valid, so the end is moved by a start that
    // can be read.
    KeepLength();
    return true;
}

bool TAppointmentEditorModel::EndTimeExit()
{
    if (!ExitTimeBox(EndTime, "cboEndTime"))
        return false;
    UpdateDuration();
    return true;
}

void TAppointmentEditorModel::CheckPastTime()
{
    // Compares the time of day for today's appointments; for any other start day the notice is
    // left as it is.
    if (AllDay || StartTime.isEmpty() || StartDate != CalendarToday())
        return;
    const std::optional<TDateTime> start = TryApplyTimeText(StartTime, StartDate);
    if (!start)
        return;
    const QString past = QLatin1String(kPastAppointment);
    if (CalendarNow() > *start)
        ShowNotice(0, past, past);
    else
        RemoveNotice(past);
}

void TAppointmentEditorModel::CheckPastDate()
{
    if (AllDay || StartTime.isEmpty())
        return;
    const QString past = QLatin1String(kPastAppointment);
    if (CalendarToday() > StartDate)
        ShowNotice(0, past, past);
    else
        RemoveNotice(past);
}

void TAppointmentEditorModel::AllDayClick(bool checked)
{
    const bool was = AllDay;
    AllDay = checked;
    TvdAppointments* appointments = Appointments();
    if (checked) {
        // Guards against a second tick while the box is already on, which would store the working
        // day as the user's own times. An item loaded as all-day has nothing stored, so unticking
        // it falls back to the working day.
        if (!was)
            FTimesBeforeAllDay.emplace(StartTime, EndTime);
        if (appointments) {
            StartTime = appointments->DayBegins;
            EndTime = appointments->DayEnds;
        }
        CheckPastDate();
    } else {
        // The times of an all-day item are no times of the user's (its end is
        // one slot after the day's begin): unticked, the boxes show the times
        // they had before, or the working day.
        if (FTimesBeforeAllDay) {
            StartTime = FTimesBeforeAllDay->first;
            EndTime = FTimesBeforeAllDay->second;
        } else if (appointments) {
            StartTime = appointments->DayBegins;
            EndTime = appointments->DayEnds;
        }
        FTimesBeforeAllDay.reset();
        // The boxes have just jumped to other times. With the old reference, the next KeepLength
        // would count that jump as a move of the start and shift the end.
        FKeptStart = MomentOf(StartTime, StartDate);
        CheckPastTime();
        UpdateDuration();
    }
}

void TAppointmentEditorModel::ReminderClick(bool checked)
{
    TBaseEventEditorModel::ReminderClick(checked);
    ReminderLeadEnabled = checked;
}

bool TAppointmentEditorModel::ValidateReminder()
{
    if (!Reminder)
        return true;
    TvdAppointments* appointments = Appointments();
    if (!appointments)
        return true;
    // Result 2 refuses and asks for the focus on the lead box. Result 1 lets the editor go on, but
    // with the reminder switched off and the first lead time selected. Any other result is
    // accepted.
    switch (appointments->SetReminderByLead(&FAppointment, StartTime, ReminderLeadIndex, StartDate)) {
    case 2:
        FocusRequest = QStringLiteral("cboReminderLead");
        return false;
    case 1:
        ReminderLeadIndex = 0;
        ReminderClick(false);
        return true;
    default:
        return true;
    }
}

bool TAppointmentEditorModel::ValidateDates()
{
    if (AllDay)
        return true;
    const std::optional<TDateTime> start = TryApplyTimeText(StartTime, StartDate);
    const std::optional<TDateTime> end = TryApplyTimeText(EndTime, EndDate);
    // The end must be strictly later, so 09:00 to 09:00 on one day is refused. A time that cannot
    // be read gets the same message.
    if (start && end && *end > *start)
        return true;
    CalendarDialogs().Beep();
    CalendarDialogs().MessageBox(QString(), QLatin1String(kStartBeforeEnd), TMessageKind::Error, pbOK);
    return false;
}

void TAppointmentEditorModel::ApplyRecurrenceTimes()
{
    TvdRecurrence* rule = Recurrence();
    // Without a rule, or unless its editor was closed with OK, the boxes keep their own values.
    if (!rule || rule->EditorOutcome != eoOK)
        return;
    StartTime = rule->StartTimeText;
    EndTime = rule->EndTimeText;
    // The length in days comes from the stored appointment, not from the boxes: an item from the
    // 10th to the 12th whose rule starts on the 20th ends on the 22nd. The dates are then assigned
    // directly, as StartDateChanged would set the end back to the start day.
    const TDateTime span = std::trunc(FAppointment.EndDate()) - std::trunc(FAppointment.StartDate());
    StartDate = std::trunc(rule->StartDate());
    EndDate = StartDate + span;
}

bool TAppointmentEditorModel::OkClick()
{
    // Must run before Reschedule, which takes its dates and times from these fields.
    ApplyRecurrenceTimes();
    // Rescheduling comes first, as the conflict check needs the new times;
    // a later refusal puts the old ones back, so Cancel finds the item as it was.
    const TDateTime oldStartDate = FAppointment.StartDate(), oldEndDate = FAppointment.EndDate();
    const QString oldStartTime = FAppointment.StartTime(), oldEndTime = FAppointment.EndTime();
    if (!FAppointment.Reschedule(StartDate, StartTime, EndDate, EndTime, true))
        return false;
    if (TBaseEventEditorModel::OkClick())
        return true;
    FAppointment.SetStartDate(oldStartDate);
    FAppointment.SetStartTime(oldStartTime);
    FAppointment.SetEndDate(oldEndDate);
    FAppointment.SetEndTime(oldEndTime);
    return false;
}

bool TAppointmentEditorModel::WriteToEvent()
{
    if (!TBaseEventEditorModel::WriteToEvent())
        return false;
    FAppointment.SetAllDay(AllDay);
    FAppointment.SetLocation(Location);
    FAppointment.SetShowTimeAs(ShowTimeAs);
    // Asked after the all-day state has been written, so an item already ticked is not asked
    // about. The dates compared are the appointment's own, which OkClick has rescheduled by then.
    // An evening item that runs past midnight is asked about too.
    if (std::trunc(FAppointment.EndDate()) != std::trunc(FAppointment.StartDate()) && !FAppointment.AllDay()
        && CalendarDialogs().MessageBox(QString(), QLatin1String(kMultiDay), TMessageKind::Confirmation, pbYes | pbNo)
               == pbYes)
        FAppointment.SetAllDay(true);
    FAppointment.SetNoOverlap(DontOverlap);
    FAppointment.SetReminder(Reminder);
    return true;
}

void TAppointmentEditorModel::QuickReschedule(int days)
{
    // Computed first, because SetStartDate pulls the end date to the new start. Moving the 10th to
    // the 12th by 7 days notes the 19th, sets both dates to the 17th, then puts the end on the
    // 19th.
    const TDateTime end = EndDate + days;
    SetStartDate(StartDate + days);
    SetEndDate(end);
}
