// The recurring series of a collection as the items see them. The series code
// implements these; without it no item belongs to a series.
#pragma once
#include "calendar/model/CvdTypes.h"

#include <QString>

class TvdCustomEvent;

class IvdSeries {
public:
    virtual ~IvdSeries() = default;
    virtual QString RecurrenceID() const = 0;
    // Raised while the whole series is edited or generated.
    virtual bool SeriesMode() const = 0;
    virtual bool HasOccurrence(const TvdCustomEvent* item) const = 0;
    virtual void AddOccurrence(TvdCustomEvent* item) = 0;
    virtual void RemoveOccurrence(TvdCustomEvent* item) = 0;
    // A date the generation skips: the occurrence there went its own way.
    virtual void AddExceptionDate(TDateTime date) = 0;
    virtual void SetIsAppointment(bool value) = 0;
    virtual void SetStartDate(TDateTime value) = 0;
    virtual void SetEndDate(TDateTime value) = 0;
    virtual void SetEndType(int value) = 0;
    // The recurrence editor; true on OK.
    virtual bool Edit() = 0;
};

class IvdRecurrences {
public:
    virtual ~IvdRecurrences() = default;
    virtual IvdSeries* Find(const QString& recurrenceID) const = 0;
    // A new series for the item; the item's RecurrenceID names it.
    virtual IvdSeries* AddFor(TvdCustomEvent& item) = 0;
    virtual void Remove(IvdSeries* series) = 0;
    virtual void Clear() = 0;
    virtual void SetIntervals(TIntervals value) = 0;
};
