// The rule of one recurring series: its pattern, range, weekend move and
// exception dates, the dates it expands to and the sentence describing it.
// The series machinery that turns the dates into items is TvdRecurrences'.
#pragma once
#include "calendar/model/CvdCollection.h"
#include "calendar/model/CvdDateList.h"
#include "calendar/model/CvdTypes.h"
#include "calendar/model/IvdRecurrences.h"

#include <QList>
#include <vector>

class TvdCustomEvent;
class TvdCustomEvents;
class TvdRecurrences;

// Ordinals are what the calendar files store; files may hold any number, so
// the types take every int and the expansion checks them.
enum TvdRecurrenceRule : int { rrDaily, rrWeekly, rrMonthly, rrYearly, rrCustom, rrNone };
enum TvdRuleType : int { rtByNone, rtByPosition, rtByDay, rtByMonth };
enum TvdRecurrenceEndType : int { retEndDate, retCount, retPeriod, retNever };
enum TvdWeekEndMove : int { wemNothing, wemFriday, wemMonday, wemWeekDay };

// The fields the expansion and the description read. Count: the number of
// dates, -1 none (EndDate and the horizon end the walk), -2 task mode.
struct TvdRecurPattern {
    int Rule = rrNone;
    int RuleType = rtByNone;
    TDateTime StartDate = 0;
    TDateTime EndDate = 0;
    int Interval = 1;
    int Count = -1;
    QString Modifier;
    QString OccurSpecifier;
    int StartOfWeek = swSun;
    int WeekEndMove = wemNothing;
    // An iCalendar rule's parts (no COUNT or UNTIL) that give the dates in
    // place of the fields above, which the pattern cannot say; empty: none.
    QString ICalRule;
};

// One copy of the rule fields, as the editing snapshots keep them.
struct velRecurInfo {
    QString RecurrenceID;
    int Rule = rrDaily;
    int RuleType = rtByNone;
    int Interval = 1;
    QString Modifier;
    TDateTime StartDate = 0;
    TDateTime EndDate = 0;
    int Duration = -1;
    QString OccurSpecifier;
    int StartOfWeek = swSun;
    int RecurEndType = retEndDate;
    int WeekEndMove = wemNothing;
    QString EventID;
    QString ICalRule;
    // Every field but Duration, which does not make a new pattern.
    bool SamePattern(const velRecurInfo& other) const;
};

// Outcomes of the recurrence editor's last showing.
enum : int { eoOK = 0, eoCancelled = 1, eoRemoveRecurrence = 2, eoNotEdited = 3 };

class TvdRecurrence : public TvdCollectionItem, public IvdSeries {
public:
    explicit TvdRecurrence(TvdCollection& collection);
    ~TvdRecurrence() override;

    TvdRecurrences* Recurrences() const;

    // Recomputed at each read, except a custom rule's chosen dates.
    TvdDateList& RecurDates();
    TvdDateList& ExceptDates() { return FExceptDates; }
    void SetExceptDates(const TvdDateList& value) { FExceptDates = value; }
    QString RecurrenceID() const override { return FInfo.RecurrenceID; }
    void SetRecurrenceID(const QString& value) { FInfo.RecurrenceID = value; }
    QString PatternString() const { return {}; }
    QString Frequency() const { return {}; }
    TvdRecurrenceRule Rule() const { return TvdRecurrenceRule(FInfo.Rule); }
    void SetRule(TvdRecurrenceRule value);
    // The rule as a loader or AddRecurrence stores it: no RuleChanged.
    void StoreRule(TvdRecurrenceRule value) { FInfo.Rule = value; }
    TvdRuleType RuleType() const { return TvdRuleType(FInfo.RuleType); }
    void SetRuleType(TvdRuleType value) { FInfo.RuleType = value; }
    int Interval() const { return FInfo.Interval; }
    void SetInterval(int value) { FInfo.Interval = value; }
    const QString& Modifier() const { return FInfo.Modifier; }
    void SetModifier(const QString& value) { FInfo.Modifier = value; }
    TDateTime StartDate() const { return FInfo.StartDate; }
    void SetStartDate(TDateTime value) override { FInfo.StartDate = value; }
    TDateTime EndDate() const { return FInfo.EndDate; }
    void SetEndDate(TDateTime value) override { FInfo.EndDate = value; }
    int Duration() const { return FInfo.Duration; }
    void SetDuration(int value) { FInfo.Duration = value; }
    QString DurationString() const { return u'#' + QString::number(FInfo.Duration); }
    const QString& OccurSpecifier() const { return FInfo.OccurSpecifier; }
    void SetOccurSpecifier(const QString& value) { FInfo.OccurSpecifier = value; }
    TStartOfWeek StartOfWeek() const { return TStartOfWeek(FInfo.StartOfWeek); }
    void SetStartOfWeek(int value) { FInfo.StartOfWeek = value; }
    TvdRecurrenceEndType RecurEndType() const { return TvdRecurrenceEndType(FInfo.RecurEndType); }
    void SetRecurEndType(int value) { FInfo.RecurEndType = value; }
    TvdWeekEndMove WeekEndMove() const { return TvdWeekEndMove(FInfo.WeekEndMove); }
    void SetWeekEndMove(int value);
    // The imported rule that gives the series' dates, kept for the export.
    const QString& ICalRule() const { return FInfo.ICalRule; }
    void SetICalRule(const QString& value) { FInfo.ICalRule = value; }
    const QString& EventID() const { return FInfo.EventID; }
    void SetEventID(const QString& value);
    int MasterType() const { return FMasterType; }
    void SetMasterType(int value);
    const velRecurInfo& Info() const { return FInfo; }

    void Assign(const TvdCollectionItem& source) override;
    // The rule fields as the expansion reads them (count from Duration).
    TvdRecurPattern Pattern() const;
    void RecalcRecurDates();
    // Why the last recomputation gave no dates, empty when it was readable.
    const QString& ExpandError() const { return FExpandError; }

    // Fills dates from the pattern; a custom rule leaves them alone. A field
    // it cannot read gives no dates, false and the reason in error.
    static bool ExpandDates(TvdDateList& dates, const TvdRecurPattern& pattern, QString* error = nullptr);
    // The same walk into whole day numbers, ascending; the core the list form uses.
    static bool ExpandDays(const TvdRecurPattern& pattern, std::vector<int>& days, QString* error = nullptr);
    // The sentence for the pattern; text stays as it was when dates is empty
    // or the pattern unreadable.
    static void PatternText(const TvdDateList& dates, const TvdRecurPattern& pattern, QString& text);
    static QString DayListText(const QString& modifier);
    static QString DateListText(const TvdDateList& dates);
    void GetPatternText(QString& text);

    TvdCollectionItem* SetEditing(bool value) override;
    bool PatternChanged() const;
    bool ConfirmPatternChange();
    bool Edit() override;
    bool EditWithTimes(const QString& caption, TDateTime start, TDateTime end);
    bool Post() override;

    // Series state (TvdRecurrences).
    TvdCustomEvent* MasterItem() const { return FMasterItem; }
    QList<TvdCustomEvent*>& OccurrenceList() { return FOccurrences; }
    QList<TvdCustomEvent*> CollectExceptionItems();
    void ClearOccurrences(const TvdCustomEvent* keep);
    // State 0: created or rule changed; 2: the items of a window rebuilt.
    // A task series' dates that have no task yet get one, as the series'
    // items are made: the next after a done occurrence shows at once.
    void AddMissingTaskOccurrences();
    bool GenerateSeries(TvdCustomEvent* master, int state, TDateTime windowStart, TDateTime windowEnd,
                        bool noChecks);
    bool PropagateSeriesEdit(TvdCustomEvent* edited);

    TDateTime WindowStart = 0;
    TDateTime WindowEnd = 0;
    bool DeletingSeries = false;
    bool ShowApptTime = true;
    bool RuleChanged = false;
    int EditorOutcome = eoNotEdited;
    QString StartTimeText;
    QString EndTimeText;

    // IvdSeries
    bool SeriesMode() const override { return FSeriesMode; }
    void SetSeriesMode(bool value) { FSeriesMode = value; }
    bool HasOccurrence(const TvdCustomEvent* item) const override;
    void AddOccurrence(TvdCustomEvent* item) override;
    void RemoveOccurrence(TvdCustomEvent* item) override;
    void AddExceptionDate(TDateTime date) override;
    // Only an appointment's series has times for the editor to ask.
    void SetIsAppointment(bool value) override
    {
        FIsAppointment = value;
        ShowApptTime = value;
    }
    void SetEndType(int value) override { SetRecurEndType(value); }

private:
    void FreeItems(const QList<TvdCustomEvent*>& items);
    void RelinkOccurrences(TvdCustomEvents& main);
    bool IsTaskSeries() const;
    bool ShowEditor(const QString& caption, TDateTime start, TDateTime end);

    velRecurInfo FInfo;
    int FMasterType = -1;
    TvdDateList FRecurDates;
    TvdDateList FExceptDates;
    QString FExpandError;
    velRecurInfo FSnapshot;
    velRecurInfo FEditSnapshot;
    bool FChangedWhileEditing = false;
    bool FSeriesMode = false;
    bool FIsAppointment = true;
    // Built once: only then may storage hold records of the series to drop.
    bool FGenerated = false;
    TvdCustomEvent* FMasterItem = nullptr;
    QList<TvdCustomEvent*> FOccurrences;
    QList<TvdCustomEvent*> FExceptionHolders;
};
