// The series of an iCalendar text stored in one calendar. A VEVENT with RRULE
// or RDATE becomes the calendar's own series where its rule gives the same
// dates (added dates become single appointments); where no rule of the
// calendar does, its occurrences become single appointments. A VEVENT with
// RECURRENCE-ID becomes its series' exception, a cancelled one an exception
// date. Whatever is not kept as written is said in Report. Single items stay
// the caller's.
#pragma once
#include "foundation/CDateTime.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TFrmCalendarDB;
class TtwVCalendar;
class TvdAppointment;
class TvdAppointments;
class TvdCustomEvent;

class TICalSeriesImport {
public:
    TICalSeriesImport(TFrmCalendarDB& db, int calendar);

    // Notes the series and overrides of the text.
    void Scan(TtwVCalendar& calendar);
    // Whether the item beginning at line is a series' part that Store takes.
    bool Takes(int line) const { return FTaken.contains(line); }
    // Stores the series noted; the number of items stored, a series counting once.
    int Store(TtwVCalendar& calendar);

    QStringList Report;
    // Asked before each item is stored; false stops the import there (what is
    // stored stays). Unset: the import runs to its end.
    std::function<bool()> Proceed;

private:
    // One occurrence: its local start and the item line it is read from.
    struct TOccurrence {
        TDateTime Start = 0;
        int Line = -1;
    };
    struct TDates;

    int StoreAll(TtwVCalendar& calendar);
    int StoreSeries(TtwVCalendar& calendar, int line, const QList<int>& overrides);
    bool ReadDates(TtwVCalendar& calendar, int line, const QList<int>& overrides, TDates& dates);
    bool StoreAsRule(TtwVCalendar& calendar, int line, TDates& dates);
    int StoreOccurrences(TtwVCalendar& calendar, const QString& uid, const QList<TOccurrence>& occurrences);
    // A single appointment read from line, moved to start (0: where the line says).
    TvdAppointment* AddSingle(TtwVCalendar& calendar, int line, TDateTime start, const QString& eventID);
    // The item moved to start, its length kept.
    static void MoveTo(TvdCustomEvent& item, TDateTime start);
    // A series or single appointment of the calendar with the UID goes first.
    void RemoveKnown(const QString& uid);
    TvdAppointments* Appointments() const;

    bool Stopped();

    TFrmCalendarDB& FDb;
    int FCalendar;
    bool FStopped = false;
    QList<int> FMasters;
    QHash<QString, QList<int>> FOverrides;
    QList<int> FTaken;
};
