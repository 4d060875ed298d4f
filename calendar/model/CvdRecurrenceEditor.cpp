/*
 * Holds the state behind a recurrence dialog and turns it into rule fields, preview dates and a
 * describing text. Load fills the control values from a stored rule, ProposeFromStart derives them
 * from the start date, and Gather encodes them as TRecurrenceFields. Preview expands those fields
 * into PreviewDates and feeds the last date and the count back into EndBy and Occurrences. OkClick
 * gathers once more but stores the dates of the latest Preview, so a handler that changes the
 * pattern has to run Preview before OK.
 */
#include "calendar/model/CvdRecurrenceEditor.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// The order is the numbering that RecurDayCode and RecurDayIndex share: index 0 has no code, and
// the Sunday-first weekly box i sits at 3 + i, so box 1 is index 4, MO.
const char* const kDayCodes[10] = {"", "WD", "WN", "SU", "MO", "TU", "WE", "TH", "FR", "SA"};

TDateTime TimeOf(TDateTime moment)
{
    return moment - std::trunc(moment);
}

QString ShortTime(TDateTime moment)
{
    return FormatDateTime(FormatProfile().ShortTimeFormat, moment);
}

} // namespace

QString RecurDayCode(int index)
{
    return index >= 0 && index < 10 ? QLatin1String(kDayCodes[index]) : QString();
}

int RecurDayIndex(const QString& code)
{
    for (int i = 1; i < 10; ++i) {
        if (code == QLatin1String(kDayCodes[i]))
            return i;
    }
    return 0;
}

// The last-week test comes first and wins over the fourth week. In a 31-day month the 24th gives
// 23 / 7 = 3 and the 25th gives 4; in a 28-day month the 22nd already gives 4.
int RecurDatePosition(TDateTime date)
{
    const QDate d = DateOfDateTime(date);
    if (d.day() > d.daysInMonth() - 7)
        return 4;
    return (d.day() - 1) / 7;
}

int DurationChoice(TDateTime length, QString& text)
{
    const int index = ReminderLeadIndexOf(length);
    if (index >= 0) {
        text = DurationTexts().at(index);
        return index;
    }
    // A day has 1440 minutes, so a length of 0.0625 without a list entry reads as 1 hours and 30
    // minutes. Rounding before the split keeps floating-point error from turning 90 minutes into
    // 89.
    const qint64 minutes = std::llround(std::abs(length) * 1440);
    text = QStringLiteral("%1 hours  %2 minutes").arg(minutes / 60).arg(minutes % 60);
    return -1;
}

QStringList TimesFrom(const QStringList& times, const QString& start)
{
    const qsizetype first = times.indexOf(start);
    return first < 0 ? times : times.mid(first);
}

// A recurrence's own rule wins over the one in the setup, but its start date is used only when the
// setup has none. With a recurrence, Load has already selected the rule, so the later SelectRule
// does nothing.
TRecurrenceEditorModel::TRecurrenceEditorModel(TvdRecurrence* recurrence, const TvdRecurrenceEditorSetup& setup)
    : ShowApptTime(setup.ShowApptTime), Caption(setup.Caption), FRecurrence(recurrence)
{
    FillTimeList(SlotsPerHour(setup.Intervals), StartTimes, 0, 0);
    TDateTime startDate = setup.StartDate;
    int rule = setup.Rule;
    if (recurrence) {
        if (startDate == 0)
            startDate = recurrence->StartDate();
        rule = recurrence->Rule();
    }
    StartTime = setup.StartTime;
    EndTime = setup.EndTime;
    const TDateTime day = std::trunc(startDate);
    if (startDate != 0) {
        StartDateTime = TryApplyTimeText(StartTime, day).value_or(day);
        EndDateTime = TryApplyTimeText(EndTime, day).value_or(day);
    }
    if (StartDateTime == 0)
        StartDateTime = CalendarToday();
    StartRange = startDate != 0 ? day : CalendarToday();
    Load();
    SelectRule(rule);
    if (recurrence && !recurrence->ICalRule().isEmpty()) {
        // The snapshot has to follow Load, as Gather reads the control values. Previews run before
        // this point expand the plain fields, because FICalRule is still empty.
        FICalRule = recurrence->ICalRule();
        FOpenedFields = Gather();
        FOpenedRule = FRule;
        FOpenedStartOfWeek = StartOfWeek;
    }
}

// Only the pattern's shape is compared. Duration, dates and end type are left out, so a changed
// range keeps the imported rule, and a pattern set back to its opened values regains it.
bool TRecurrenceEditorModel::KeepsICalRule(const TRecurrenceFields& f) const
{
    const TRecurrenceFields& o = FOpenedFields;
    return !FICalRule.isEmpty() && FRule == FOpenedRule && StartOfWeek == FOpenedStartOfWeek
        && f.Interval == o.Interval && f.Modifier == o.Modifier && f.OccurSpecifier == o.OccurSpecifier
        && f.RuleType == o.RuleType && f.WeekEndMove == o.WeekEndMove;
}

void TRecurrenceEditorModel::Load()
{
    if (!FRecurrence)
        return;
    const TvdRecurrence& r = *FRecurrence;
    // SelectRule comes first because it proposes values, previews and, for a weekly rule, resets
    // WeekEndMove. The stored values below overwrite the results; in the other order they would be
    // lost.
    SelectRule(r.Rule());
    EndBy = std::trunc(r.EndDate());
    if (r.Duration() > 0)
        Occurrences = r.Duration();
    WeekEndMove = r.WeekEndMove();
    EndType = r.RecurEndType();
    switch (r.Rule()) {
    case rrDaily:
        // An interval of 0 or less stands for every weekday, the counterpart of Gather leaving
        // Interval at 0 in that case.
        DailyEveryWeekday = r.Interval() <= 0;
        if (!DailyEveryWeekday)
            DayCount = r.Interval();
        break;
    case rrWeekly:
        WeekInterval = r.Interval();
        // An empty modifier leaves the box proposed from the start date ticked. Otherwise all
        // seven boxes are set, so "MO WE" ticks boxes 1 and 3 and clears the rest.
        if (!r.Modifier().isEmpty()) {
            for (int i = 0; i < 7; ++i)
                WeekDays[i] = r.Modifier().contains(RecurDayCode(3 + i));
        }
        break;
    case rrMonthly:
        MonthByPosition = r.RuleType() == rtByPosition;
        if (r.RuleType() == rtByDay) {
            MonthInterval = r.Interval();
            MonthDay = r.Modifier().toInt();
        } else if (MonthByPosition) {
            MonthPositionInterval = r.Interval();
            LoadDayAndPosition(r.OccurSpecifier(), r.Modifier(), MonthPosition, MonthPositionDay);
        }
        break;
    case rrYearly:
        // In a yearly rule rtByDay means a weekday position, unlike in a monthly one, and Interval
        // then carries the month number instead of a step.
        YearByDay = r.RuleType() == rtByDay;
        if (r.RuleType() == rtByMonth) {
            YearInterval = r.Interval();
            YearMonth = r.Modifier().toInt();
            // The day too, or a rule reopened on another start date would move.
            YearMonthDay = r.OccurSpecifier().toInt();
        } else if (YearByDay) {
            YearDayMonth = r.Interval();
            LoadDayAndPosition(r.OccurSpecifier(), r.Modifier(), YearDayPosition, YearPositionDay);
        }
        break;
    case rrCustom:
        CustomDates.clear();
        for (int i = 0; i < FRecurrence->RecurDates().Count(); ++i)
            CustomDates.append(std::trunc(FRecurrence->RecurDates().GetDate(i)));
        break;
    default:
        break;
    }
}

// Reverses the specifier that Gather builds: "1-" gives 4, "3+" gives 2, and a digit outside 1 to
// 4 is clamped. Other text leaves the position as proposed, but the day is replaced regardless.
void TRecurrenceEditorModel::LoadDayAndPosition(const QString& specifier, const QString& modifier, int& position,
                                                int& day)
{
    if (specifier == QLatin1String("1-"))
        position = 4;
    else if (!specifier.isEmpty() && specifier.at(0).isDigit())
        position = qBound(0, specifier.at(0).digitValue() - 1, 3);
    day = RecurDayIndex(modifier);
}

// Selecting the current rule again does nothing, so values the user has entered are not replaced
// by proposals.
void TRecurrenceEditorModel::SelectRule(int rule)
{
    if (rule == FRule)
        return;
    FRule = rule;
    WeekEndVisible = rule != rrCustom;
    WeekEndEnabled = rule != rrWeekly;
    if (rule == rrWeekly)
        WeekEndMove = wemNothing;
    ProposeFromStart();
    Preview();
}

void TRecurrenceEditorModel::ProposeFromStart()
{
    CustomCalendarDate = StartRange;
    const QDate d = DateOfDateTime(StartRange);
    // DayOfWeek counts from 1 for Sunday, so a Wednesday gives 3 + 4 - 1 = 6, the index of WE.
    const int weekdayIndex = 3 + DayOfWeek(StartRange) - 1;
    switch (FRule) {
    case rrWeekly:
        WeekDays[DayOfWeek(StartRange) - 1] = true;
        break;
    case rrMonthly:
        MonthDay = d.day();
        MonthPosition = RecurDatePosition(StartRange);
        MonthPositionDay = weekdayIndex;
        break;
    case rrYearly:
        YearMonth = YearDayMonth = d.month();
        YearMonthDay = d.day();
        YearDayPosition = RecurDatePosition(StartRange);
        YearPositionDay = weekdayIndex;
        break;
    default:
        break;
    }
}

TRecurrenceFields TRecurrenceEditorModel::Gather()
{
    TRecurrenceFields f;
    // Positions 0 to 3 become "1+" to "4+", and 4 becomes "1-", the last one in the month.
    auto positionSpecifier = [](int position) {
        return position == 4 ? QStringLiteral("1-") : QString::number(position + 1) + u'+';
    };
    switch (FRule) {
    case rrDaily:
        if (DailyEveryWeekday) {
            for (int i = 0; i < 5; ++i)
                f.Modifier += RecurDayCode(3 + WrapWeekDay(StartOfWeek + 1, i) - 1) + u' ';
        } else {
            f.Interval = DayCount;
        }
        break;
    case rrWeekly:
        f.Interval = WeekInterval;
        for (int i = 0; i < 7; ++i) {
            if (WeekDays[i])
                f.Modifier += RecurDayCode(3 + i) + u' ';
        }
        break;
    case rrMonthly:
        if (!MonthByPosition) {
            f.Interval = MonthInterval;
            f.RuleType = rtByDay;
            f.Modifier = QString::number(MonthDay);
        } else {
            f.Interval = MonthPositionInterval;
            f.RuleType = rtByPosition;
            f.OccurSpecifier = positionSpecifier(MonthPosition);
            f.Modifier = RecurDayCode(MonthPositionDay);
        }
        break;
    case rrYearly:
        if (!YearByDay) {
            f.RuleType = rtByMonth;
            f.Interval = YearInterval;
            f.Modifier = QString::number(YearMonth);
            f.OccurSpecifier = QString::number(YearMonthDay);
        } else {
            f.Interval = YearDayMonth;
            f.RuleType = rtByDay;
            f.OccurSpecifier = positionSpecifier(YearDayPosition);
            f.Modifier = RecurDayCode(YearPositionDay);
        }
        break;
    default:
        break;
    }
    if (EndType == retCount)
        f.Duration = Occurrences;
    f.StartDate = std::trunc(StartRange);
    // A custom series starts at its earliest picked date, not at StartRange.
    if (FRule == rrCustom && PreviewDates.Count() > 0)
        f.StartDate = std::trunc(PreviewDates.GetDate(0));
    f.EndDate = std::trunc(EndBy) + TimeOf(EndDateTime);
    f.StartDate += TimeOf(StartDateTime);
    f.RecurEndType = EndType;
    f.WeekEndMove = WeekEndMove;
    return f;
}

TvdRecurPattern TRecurrenceEditorModel::PreviewPattern(const TRecurrenceFields& f, bool fromSpinner) const
{
    TvdRecurPattern p;
    p.Rule = FRule;
    p.RuleType = f.RuleType;
    p.StartDate = f.StartDate;
    p.EndDate = f.EndDate;
    // Every weekday is stored with no interval; it steps one day.
    p.Interval = f.Interval == 0 ? 1 : f.Interval;
    p.Count = fromSpinner ? Occurrences : f.Duration;
    p.Modifier = f.Modifier;
    p.OccurSpecifier = f.OccurSpecifier;
    p.StartOfWeek = StartOfWeek;
    p.WeekEndMove = WeekEndMove;
    if (KeepsICalRule(f))
        p.ICalRule = FICalRule;
    return p;
}

void TRecurrenceEditorModel::Preview(bool fromSpinner)
{
    PreviewDates.Clear();
    PreviewDates.SetSorted(true);
    TRecurrenceFields fields;
    if (FRule == rrCustom) {
        for (TDateTime date : CustomDates)
            PreviewDates.AddDateKey(date);
        // Gathered only after the dates are added, since for a custom rule Gather takes the start
        // from PreviewDates.
        fields = Gather();
    } else {
        fields = Gather();
        TvdRecurrence::ExpandDates(PreviewDates, PreviewPattern(fields, fromSpinner));
    }
    // With no dates, Description, EndBy and Occurrences keep their previous values.
    if (PreviewDates.Count() == 0)
        return;
    TvdRecurPattern text = PreviewPattern(fields, fromSpinner);
    // The text needs the gathered interval, 0 for every weekday, not the 1 used for the expansion.
    // Its range is that of the dates actually produced.
    text.Interval = fields.Interval;
    text.StartDate = std::trunc(PreviewDates.GetDate(0)) + TimeOf(StartDateTime);
    text.EndDate = std::trunc(PreviewDates.GetDate(PreviewDates.Count() - 1)) + TimeOf(EndDateTime);
    TvdRecurrence::PatternText(PreviewDates, text, Description);
    // Until the form has been shown, EndBy follows the last date produced. FormShow sets Shown
    // after its own Preview for that reason; later a date entered by the user stands while the end
    // type is retEndDate.
    if (!Shown || EndType != retEndDate || EndBy == 0)
        EndBy = std::trunc(PreviewDates.GetDate(PreviewDates.Count() - 1));
    if (EndType != retCount)
        Occurrences = PreviewDates.Count();
}

void TRecurrenceEditorModel::FormShow()
{
    if (!Shown) {
        RemoveEnabled = FRecurrence && FRecurrence->RecurDates().Count() > 0 &&
                        FRecurrence->EditorOutcome != eoRemoveRecurrence;
        UpdateDurationText();
        Preview();
        Shown = true;
    } else {
        RemoveEnabled = Outcome == eoOK;
    }
}

void TRecurrenceEditorModel::WriteRule(const TRecurrenceFields& f)
{
    TvdRecurrence& r = *FRecurrence;
    r.SetRule(TvdRecurrenceRule(FRule));
    r.SetRuleType(TvdRuleType(f.RuleType));
    r.SetInterval(f.Interval);
    // Gather ends each day code with a space, so "MO WE " is stored as "MO WE".
    r.SetModifier(f.Modifier.trimmed());
    r.SetDuration(f.Duration);
    r.SetStartDate(f.StartDate);
    r.SetEndDate(f.EndDate);
    r.SetOccurSpecifier(f.OccurSpecifier);
    r.SetStartOfWeek(StartOfWeek);
    r.SetRecurEndType(f.RecurEndType);
    r.SetWeekEndMove(f.WeekEndMove);
    // A pattern the user changed gives the dates from now on, not the imported rule.
    r.SetICalRule(KeepsICalRule(f) ? FICalRule : QString());
    if (FRule == rrCustom) {
        r.RecurDates().Clear();
        for (TDateTime date : CustomDates)
            r.RecurDates().AddDateKey(date);
    } else {
        // Stores what the latest Preview expanded; nothing is expanded again here.
        r.RecurDates() = PreviewDates;
    }
}

void TRecurrenceEditorModel::OkClick()
{
    const TRecurrenceFields fields = Gather();
    Outcome = eoOK;
    if (!FRecurrence)
        return;
    FRecurrence->RuleChanged = false;
    WriteRule(fields);
    FRecurrence->EditorOutcome = eoOK;
    FRecurrence->StartTimeText = StartTime;
    FRecurrence->EndTimeText = EndTime;
}

void TRecurrenceEditorModel::CancelClick()
{
    // A series accepted before stays accepted.
    if (!FRecurrence || FRecurrence->EditorOutcome != eoOK)
        Outcome = eoCancelled;
    else
        Outcome = eoOK;
}

void TRecurrenceEditorModel::SetEndType(int endType)
{
    EndType = endType;
    Preview();
}

void TRecurrenceEditorModel::OccurrencesTyped(int count)
{
    Occurrences = count;
    // Has to be set before the preview, which would otherwise overwrite the typed count with the
    // number of dates it found.
    EndType = retCount;
    Preview(true);
}

bool TRecurrenceEditorModel::WeekDayClick(int day, bool checked)
{
    if (day < 0 || day > 6)
        return true;
    WeekDays[day] = checked;
    // A weekly rule needs at least one day. If only Monday is ticked and gets unticked, the tick
    // is put back and no preview runs.
    if (!checked && std::none_of(WeekDays.begin(), WeekDays.end(), [](bool b) { return b; })) {
        WeekDays[day] = true;
        return false;
    }
    Preview();
    return true;
}

void TRecurrenceEditorModel::AddCustomDate(TDateTime date)
{
    date = std::trunc(date);
    if (!CustomDates.contains(date))
        CustomDates.append(date);
    // A date the user picks is one of the series: the range reaches it.
    if (EndType == retEndDate)
        EndBy = std::max(std::trunc(EndBy), date);
    Preview();
}

int TRecurrenceEditorModel::DeleteCustomDate(int index)
{
    if (index < 0 || index >= CustomDates.size())
        return -1;
    CustomDates.removeAt(index);
    Preview();
    if (CustomDates.isEmpty())
        return -1;
    // The next date moves up into the same index, except after removing the last one: with three
    // dates, deleting index 2 selects min(2, 1) = 1.
    return std::min(index, int(CustomDates.size()) - 1);
}

void TRecurrenceEditorModel::ClearCustomDates()
{
    CustomDates.clear();
    Preview();
}

QString TRecurrenceEditorModel::CustomDateText(int index) const
{
    return FormatDateTime(FormatProfile().ShortDateFormat, CustomDates.value(index));
}

// The text is kept even when it is no usable time; the moment changes only when it is. The end
// stays put, so moving a 9:00 start to 9:30 with a 10:00 end leaves 30 minutes.
void TRecurrenceEditorModel::StartTimeChanged(const QString& text)
{
    StartTime = text;
    const std::optional<TDateTime> moment = TryApplyTimeText(text, std::trunc(StartDateTime));
    if (!moment)
        return;
    StartDateTime = *moment;
    Preview();
    UpdateDurationText();
}

void TRecurrenceEditorModel::EndTimeChanged(const QString& text)
{
    EndTime = text;
    if (const std::optional<TDateTime> moment = TryApplyTimeText(text, std::trunc(StartDateTime)))
        EndDateTime = *moment;
    UpdateDurationText();
}

void TRecurrenceEditorModel::DurationChanged(int index)
{
    if (index < 0 || index >= 28)
        return;
    // Lead times are in minutes and a TDateTime counts days, so 90 adds 0.0625. A long choice may
    // carry EndDateTime into the next day.
    EndDateTime = StartDateTime + ReminderLeadTimes[index] / 1440.0;
    EndTime = ShortTime(EndDateTime);
    DurationIndex = index;
    DurationText = DurationTexts().at(index);
}

QStringList TRecurrenceEditorModel::EndTimeDropDown() const
{
    return TimesFrom(StartTimes, StartTime);
}

bool TRecurrenceEditorModel::TimeBoxExit(const QString& text)
{
    return IsValidTimeText(text);
}

void TRecurrenceEditorModel::UpdateDurationText()
{
    DurationIndex = DurationChoice(EndDateTime - StartDateTime, DurationText);
}
