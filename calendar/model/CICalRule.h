// RFC 5545 recurrence rules: an RRULE value read into its parts and expanded
// day by day, the calendar's own pattern proposed for it, and a pattern
// written back as an RRULE value. Dates are wall-clock days of the series'
// zone; the series keeps one time of day.
#pragma once
#include "calendar/model/CvdRecurrence.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct TICalRule {
    enum TFrequency { fSecondly, fMinutely, fHourly, fDaily, fWeekly, fMonthly, fYearly, fUnknown };
    // A BYDAY entry: Ordinal 0 for every such weekday; Weekday 1 Monday .. 7 Sunday.
    struct TByDay {
        int Ordinal = 0;
        int Weekday = 1;
        bool operator==(const TByDay&) const = default;
    };

    TFrequency Frequency = fUnknown;
    int Interval = 1;
    int Count = 0;
    QString Until;
    QList<TByDay> ByDay;
    QList<int> ByMonthDay;
    QList<int> ByMonth;
    QList<int> BySetPos;
    int WeekStart = 1;
    // Parts the day walk does not follow (BYYEARDAY, BYWEEKNO, BYHOUR, ...).
    QStringList Unfollowed;
    // The parts as written but COUNT and UNTIL, which a series holds itself.
    QStringList Shape;

    // False, with the reason, for a value that is no rule.
    static bool Read(const QString& value, TICalRule& rule, QString* why = nullptr);
    // Whether Expand gives its dates: a daily or longer frequency with only followed parts.
    bool Expandable() const;
    // The dates from start up to last (inclusive), DTSTART first as RFC 5545
    // counts it; untilWall: the last wall-clock moment, 0 for none; startTime:
    // the fraction of the day the series starts at.
    QList<QDate> Expand(const QDate& start, double startTime, TDateTime untilWall, const QDate& last) const;
    // The calendar's pattern for the rule from start; false when it has none.
    // The caller compares the pattern's dates with Expand's before trusting it.
    bool ProposePattern(const QDate& start, TvdRecurPattern& pattern, int& endType) const;
    // The calendar's plain pattern of the rule's frequency from start, its
    // dates given by the rule's Shape kept beside it; false when Expand
    // cannot follow the rule.
    bool KeepPattern(const QDate& start, TvdRecurPattern& pattern, int& endType) const;
};

// The RRULE value of a pattern whose first date is first, without COUNT or
// UNTIL; empty when RFC 5545 cannot say it.
QString ICalRuleOfPattern(const TvdRecurPattern& pattern, const QDate& first);
