// Event types (the templates a new item is made from) and the event unit's
// shared routines: reminder leads, weekday codes, the series and conflict
// questions, and the conflict checks across calendars.
#pragma once
#include "calendar/model/CvdCollection.h"
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdFont.h"

#include <QVariant>

class TvdAppointments;
class TvdCustomEvent;
class TvdCustomEvents;
class TvdDateList;
class TvdResourceList;

class TvdEventType : public TvdCollectionItem {
public:
    using TvdCollectionItem::TvdCollectionItem;

    QString TypeName;
    TColor Color = clWhite;
    TvdFont Font;
    int IconIndex = -1;
    QVariant IconImage; // opaque picture, filled by the forms side
    QString Notes;
    QString ContactName;
    bool Confidential = false;
    QString ShowTimeAs;
    QString Code;
    QString Location;
    QString Subject;
    int CategoryIndex = 0;
    // The caption, or TypeName when it is empty.
    QString Caption() const { return FCaption.isEmpty() ? TypeName : FCaption; }
    void SetCaption(const QString& value) { FCaption = value; }

private:
    QString FCaption;
};

class TvdEventTypes : public TvdCollection {
public:
    TvdEventTypes();
    TvdEventType* Add() { return static_cast<TvdEventType*>(TvdCollection::Add()); }
    TvdEventType* GetItem(int index) const { return static_cast<TvdEventType*>(TvdCollection::GetItem(index)); }
    TvdEventType* FindByName(const QString& text) const;
    TvdEventType* FindByCaption(const QString& text) const;
    int IndexOfType(const QString& text) const;
    void Assign(const TvdCollection& source) override;
    static void CopyEventType(TvdEventType& destination, const TvdEventType& source);
    QString GetDefaultApptTypeName() const;
    QString GetDefaultTaskTypeName() const;

    int DefaultApptTypeIndex = 0;
    int DefaultTaskTypeIndex = 0;
};

// Lead times in minutes by ReminderLeadIndex: 0 to 45 minutes, 1 to 12 hours,
// 1 to 6 days, 1 to 4 weeks.
constexpr int ReminderLeadTimes[28] = {0,    5,    10,   15,   30,   45,    60,    120,   180,  240,
                                       300,  360,  420,  480,  540,  600,   660,   720,   1440, 2880,
                                       4320, 5760, 7200, 8640, 10080, 20160, 30240, 40320};
// The first index whose lead equals the lead (in days) to the nearest minute; -1.
int ReminderLeadIndexOf(double leadDays);

// 1 "SU" .. 7 "SA", 8 "WD", 9 "WN"; 0 gives "", other numbers leave result as it was.
void WeekdayCode(int number, QString& result);
int WeekdayFromCode(const QString& code);
// Long day names for "SU".."SA", "weekday", "weekend day", "day" for "".
void DayCodeName(const QString& code, QString& result);

// The two-option question: 0 not OK, 1 first option, 2 second.
int AskRecurringChoice(const QString& caption = QStringLiteral("Confirm Delete"),
                       const QString& message = QStringLiteral("Do you want to delete all occurrences of the "
                                                               "recurring appointment, or just this one?"),
                       const QString& firstOption = QStringLiteral("Delete this occurrence."),
                       const QString& secondOption = QStringLiteral("Delete the series."));
// 0 for no items or a cancelled dialog, else the choice 1..4. With choice 3
// the StartDate of every listed item joins dates.
int ShowConflictDialog(const QList<TvdCustomEvent*>& items, TvdDateList* dates = nullptr,
                       TvdCustomEvent* editor = nullptr);

extern const char* const kTimeblockRecurrenceConflict;
// Silent conflict check in one calendar; kind 0, 1 (time-block lock, shown) or 2.
int CheckCalendarConflict(TvdAppointments& appointments, TvdCustomEvent* item, QList<TvdCustomEvent*>& list,
                          TDateTime start, TDateTime end);
bool CheckResourcesConflict(const TvdResourceList& calendars, QList<TvdCustomEvent*>& list, TDateTime start,
                            TDateTime end);
bool CheckAllCalendarsConflict(const TvdCustomEvents& events, QList<TvdCustomEvent*>& list, TDateTime start,
                               TDateTime end);
