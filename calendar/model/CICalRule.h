// RFC 5545 recurrence rules: an RRULE value read into its parts and expanded
// to its wall-clock moments, the calendar's own pattern proposed for it, and a
// pattern written back as an RRULE value. Dates are wall-clock days of the
// series' zone; the calendar's series keeps one time of day.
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
    QList<int> ByYearDay;
    QList<int> ByWeekNo;
    QList<int> ByHour;
    QList<int> ByMinute;
    QList<int> BySecond;
    int WeekStart = 1;
    // Parts the walk does not know (X- parts, RSCALE, SKIP, ...).
    QStringList Unfollowed;
    // The parts as written but COUNT and UNTIL, which a series holds itself.
    QStringList Shape;

    // False, with the reason, for a value that is no rule.
    static bool Read(const QString& value, TICalRule& rule, QString* why = nullptr);
    // A wall-clock moment: the day and the second of that day.
    struct TMoment {
        QDate Day;
        int Second = 0;
        bool operator==(const TMoment&) const = default;
        bool operator<(const TMoment& o) const { return Day < o.Day || (Day == o.Day && Second < o.Second); }
    };

    // Whether ExpandMoments follows every part of the rule.
    bool Followed() const;
    // Whether Expand gives its dates: a followed rule of a daily or longer
    // frequency whose moments keep the start's time of day.
    bool Expandable() const;
    // The moments from start up to the end of the day last, the start first as
    // RFC 5545 counts it; untilWall: the last wall-clock moment, 0 for none;
    // most: no more moments than this, 0 for no bound. Empty unless Followed.
    QList<TMoment> ExpandMoments(const QDate& start, int startSecond, TDateTime untilWall, const QDate& last,
                                 int most = 0) const;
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
