// The recurrence editor's working state without a window: the values of its
// controls, the proposals from the start date, the gathering into the rule's
// encodings, the live preview and the writing back on OK.
#pragma once
#include "calendar/model/CvdDateList.h"
#include "calendar/model/CvdRecurrence.h"
#include "calendar/model/ICalendarDialogs.h"

#include <QList>
#include <QStringList>
#include <array>

// The rule fields as the dialog gathers them before a preview and on OK.
struct TRecurrenceFields {
    int Interval = 0;
    QString Modifier;
    QString OccurSpecifier;
    int RuleType = rtByNone;
    int Duration = -1;
    TDateTime StartDate = 0;
    TDateTime EndDate = 0;
    int RecurEndType = retEndDate;
    int WeekEndMove = wemNothing;
};

// The day lists: day, weekday, weekend day, then Sunday .. Saturday.
QString RecurDayCode(int index);
int RecurDayIndex(const QString& code);
// 0..3 first..fourth, 4 last: last in the month's final seven days.
int RecurDatePosition(TDateTime date);
// The duration list's entry for a length (in days) and its text; -1 and the
// hours and minutes written out when no entry is that long.
int DurationChoice(TDateTime length, QString& text);
// The end list as it drops down: the start list from the start time on.
QStringList TimesFrom(const QStringList& times, const QString& start);

class TRecurrenceEditorModel {
public:
    // recurrence may be none: the dialog then only gathers.
    TRecurrenceEditorModel(TvdRecurrence* recurrence, const TvdRecurrenceEditorSetup& setup);

    TvdRecurrence* Recurrence() const { return FRecurrence; }
    int Rule() const { return FRule; }
    void SelectRule(int rule);
    void ProposeFromStart();
    TRecurrenceFields Gather();
    // fromSpinner: the count comes from the occurrence spinner, not the gathered Duration.
    void Preview(bool fromSpinner = false);
    void FormShow();
    void OkClick();
    void CancelClick();
    void RemoveClick() { Outcome = eoRemoveRecurrence; }
    // What the caller hands back as the recurrence's last outcome.
    int Close() const { return Outcome; }

    // Range handlers.
    void SetEndType(int endType);
    void OccurrencesTyped(int count);
    // Weekly boxes, Sunday first: false when the last ticked box was kept (a beep).
    bool WeekDayClick(int day, bool checked);
    // Custom dates; DeleteCustomDate answers the line to select, -1 none.
    void AddCustomDate(TDateTime date);
    int DeleteCustomDate(int index);
    void ClearCustomDates();
    QString CustomDateText(int index) const;
    // Time handlers.
    void StartTimeChanged(const QString& text);
    void EndTimeChanged(const QString& text);
    void DurationChanged(int index);
    QStringList EndTimeDropDown() const;
    // False when the text is no time: the conversion error was shown.
    static bool TimeBoxExit(const QString& text);
    void UpdateDurationText();

    // Control values.
    bool ShowApptTime = true;
    QString Caption;
    QStringList StartTimes;
    QString StartTime;
    QString EndTime;
    int DurationIndex = -1;
    QString DurationText;

    bool DailyEveryWeekday = false;
    int DayCount = 1;
    int WeekInterval = 1;
    std::array<bool, 7> WeekDays{};
    bool MonthByPosition = false;
    int MonthDay = 1;
    int MonthInterval = 1;
    int MonthPosition = 0;
    int MonthPositionDay = 0;
    int MonthPositionInterval = 1;
    bool YearByDay = false;
    int YearMonth = 1; // 1..12
    int YearMonthDay = 1;
    int YearInterval = 1;
    int YearDayPosition = 0;
    int YearPositionDay = 0;
    int YearDayMonth = 1;
    QList<TDateTime> CustomDates;
    TDateTime CustomCalendarDate = 0;

    int WeekEndMove = wemNothing;
    bool WeekEndVisible = true;
    bool WeekEndEnabled = true;

    TDateTime StartRange = 0;
    int EndType = retEndDate;
    TDateTime EndBy = 0;
    int Occurrences = 1;
    int ForCount = 1;
    int ForUnit = 0;

    QString Description;
    TvdDateList PreviewDates;
    TDateTime StartDateTime = 0;
    TDateTime EndDateTime = 0;
    bool Shown = false;
    bool RemoveEnabled = false;
    int Outcome = eoCancelled;
    int StartOfWeek = swMon;

private:
    void Load();
    void LoadDayAndPosition(const QString& specifier, const QString& modifier, int& position, int& day);
    TvdRecurPattern PreviewPattern(const TRecurrenceFields& fields, bool fromSpinner) const;
    void WriteRule(const TRecurrenceFields& fields);
    // Whether the fields keep the shape the series was opened with, so its
    // imported rule still gives the dates.
    bool KeepsICalRule(const TRecurrenceFields& fields) const;

    TvdRecurrence* FRecurrence;
    int FRule = rrNone;
    QString FICalRule;
    TRecurrenceFields FOpenedFields;
    int FOpenedRule = rrNone;
    int FOpenedStartOfWeek = swMon;
};
