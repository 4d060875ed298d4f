// The timed calendar item: a start and an end (a day plus a clock text each),
// all-day mode, rescheduling with its validation, and its draw pieces.
#pragma once
#include "calendar/model/CvdCustomEvent.h"
#include "calendar/model/CvdDrawItems.h"

class TvdAppointments;

extern const char* const kStartBeforeEnd;

class TvdAppointment : public TvdCustomEvent {
public:
    explicit TvdAppointment(TvdCollection& collection);
    ~TvdAppointment() override;

    TvdAppointments* Appointments() const;
    TvdApptDrawItems& DrawItems() { return FDrawItems; }
    const TvdApptDrawItems& DrawItems() const { return FDrawItems; }
    TvdApptDrawItem* SelectedPiece = nullptr;

    int EventKind() const override { return 0; }
    TDateTime OccurrenceStart() const override { return StartDateTime(); }
    void SetStartDateTime(TDateTime value);
    void SetEndDateTime(TDateTime value);
    virtual int DurationMinutes() const;
    virtual void SetDurationMinutes(int value);
    void SetAllDay(bool value) override;
    void SetShowTimeAs(const QString& value) override;
    bool WarnReminderFail() const override { return !IsRecurring() && StoredWarnReminderFail(); }
    // A dropped copy takes its calendar's defaults as they are: the type is not applied.
    void StoreDropDefaults(const QString& showTimeAs, const QString& eventTypeName)
    {
        StoreShowTimeAs(showTimeAs);
        StoreEventTypeName(eventTypeName);
    }

    QString GetDisplayText() const override;
    TDateTime EndForStart(TDateTime start) const { return start + EndDateTime() - StartDateTime(); }
    bool Reschedule(TDateTime newStartDate, const QString& newStartTime, TDateTime newEndDate,
                    const QString& newEndTime, bool checkConflict, TvdAppointment* target = nullptr,
                    bool validateOnly = false);
    bool RescheduleTimes(TDateTime newStart, TDateTime newEnd, bool checkConflict, TvdAppointment* target = nullptr);
    bool MoveToTime(const QString& timeText, TvdAppointment* target, bool checkConflict, TDateTime day);
    int GetStartRow() const;
    int GetEndRow() const;
    QRect GetTopSizeRect() const;
    QRect GetBottomSizeRect() const;

    void Assign(const TvdCollectionItem& source) override;
    TvdCollectionItem* SetEditing(bool value) override;
    bool Edit() override;
    void Repaint() override;
    void Reindex() override;

private:
    // Reschedule with the texts taken as given: an end of 00:00 is midnight.
    bool RescheduleTexts(TDateTime startDate, const QString& startText, TDateTime endDate, const QString& endText,
                         bool checkConflict, TvdAppointment* target, bool validateOnly);
    TvdApptDrawItems FDrawItems;
};
