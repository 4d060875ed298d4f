// A calendar's appointments written as iCalendar. A single item is one VEVENT;
// a series is one VEVENT at its first date with its rule (or, where RFC 5545
// has no rule for it, its dates as RDATE), its exception dates as EXDATE and
// its exceptions as VEVENTs of the same UID with RECURRENCE-ID. A series'
// times are written in the local zone (with its VTIMEZONE), so that they stay
// at their clock time across daylight-saving changes.
#pragma once
#include "foundation/CDateTime.h"

#include <QString>

class TtwVCalendar;
class TvdAppointments;
class TvdCustomEvent;
class TvdRecurrence;

class TICalSeriesExport {
public:
    explicit TICalSeriesExport(TtwVCalendar& calendar);
    // Every appointment of the collection and every series of its rules.
    void AddAppointments(const TvdAppointments& items);

private:
    void AddSeries(TvdRecurrence& rule, const TvdAppointments& items);
    // The series' rule text with its end; empty when the dates need RDATE.
    QString RuleText(TvdRecurrence& rule, TDateTime first, double time);
    // A series' date or date-time property in the series' zone.
    void SetWhen(const QString& name, TDateTime local, bool date);
    QString UntilText(TDateTime lastLocal, bool date) const;
    void AddZoneBlock();

    TtwVCalendar& FCalendar;
    // The local zone's name for TZID; empty: UTC or floating times.
    QString FZone;
    bool FUtc = false;
    bool FZoneUsed = false;
    TDateTime FEarliest = 0;
};
