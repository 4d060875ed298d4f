// The appointment editor's rules without a window: dates and times, the
// duration list, all-day, the reminder lead and the checks before OK, on top
// of the common editor.
#pragma once
#include "calendar/model/CvdTypes.h"
#include "calendar/views/CvdBaseEventEditor.h"
#include "foundation/CDateTime.h"

#include <QStringList>

#include <optional>
#include <utility>

class TvdAppointment;
class TvdAppointments;

class TAppointmentEditorModel : public TBaseEventEditorModel {
public:
    TAppointmentEditorModel(TvdAppointment& item, TIntervals intervals, TvdCategories* categories = nullptr);
    TvdAppointment& Appointment() const { return FAppointment; }
    TvdAppointments* Appointments() const;
    TIntervals Intervals() const { return FIntervals; }

    void LoadFromEvent() override;
    bool WriteToEvent() override;
    bool ValidateReminder() override;
    bool ValidateDates() override;
    void FormShow() override;
    bool OkClick() override;
    void ReminderClick(bool checked) override;

    // Handlers, named after the controls they serve.
    void StartDateChanged(TDateTime oldDate, TDateTime newDate);
    void EndDateChanged(TDateTime oldDate, TDateTime newDate);
    // The user picked entry index of the start list.
    void StartTimeChange(int index);
    bool StartTimeExit();
    bool EndTimeExit();
    void EndTimeDropDown();
    void DurationChange(int index);
    void AllDayClick(bool checked);
    // The quick reschedule dialog's answer: both dates move by days.
    void QuickReschedule(int days);

    void UpdateDuration();
    void CheckPastTime();
    void CheckPastDate();
    void ApplyRecurrenceTimes();

    // Setting a date raises its handler, as the date boxes do.
    void SetStartDate(TDateTime date);
    void SetEndDate(TDateTime date);

    QStringList StartTimes;
    QStringList EndTimes;
    QString Location;
    TDateTime StartDate = 0;
    QString StartTime;
    TDateTime EndDate = 0;
    QString EndTime;
    // The selected duration entry; -1 shows DurationText written out.
    int DurationIndex = -1;
    QString DurationText;
    bool AllDay = false;
    bool AllDayEnabled = true;
    bool DontOverlap = false;
    QString ShowTimeAs;
    int ReminderLeadIndex = 0;
    bool ReminderLeadEnabled = false;
    bool RescheduleEnabled = true;

    // The start and end the boxes show now; false while one does not read.
    bool EditorTimes(TDateTime& start, TDateTime& end) const override;

private:
    // The end follows a moved start, so that the length stays.
    void KeepLength();
    bool ExitTimeBox(QString& text, const char* control);

    TvdAppointment& FAppointment;
    // The start the end was last measured from.
    std::optional<TDateTime> FKeptStart;
    // The times the boxes showed before "All day event" was ticked here.
    std::optional<std::pair<QString, QString>> FTimesBeforeAllDay;
    TIntervals FIntervals;
};

// The 28 duration and reminder-lead texts.
QStringList EditorDurationTexts();
// The written-out form of a duration that is none of the entries.
QString DurationWords(TDateTime days);
extern const char* const kPastAppointment;
