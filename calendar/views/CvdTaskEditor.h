// The task editor's rules without a window: start and due dates with the due
// notice, the reminder date and time, status and percentage following each
// other, priority and owner, on top of the common editor.
#pragma once
#include "calendar/model/CvdTypes.h"
#include "calendar/views/CvdBaseEventEditor.h"
#include "foundation/CDateTime.h"

#include <QStringList>

class TvdTask;

class TTaskEditorModel : public TBaseEventEditorModel {
public:
    TTaskEditorModel(TvdTask& task, TIntervals intervals, TvdCategories* categories = nullptr);
    TvdTask& Task() const { return FTask; }
    TIntervals Intervals() const { return FIntervals; }

    void LoadFromEvent() override;
    bool WriteToEvent() override;
    bool ValidateReminder() override;
    bool ValidateDates() override;
    // The dates the boxes show: a new series starts at the due date, or at
    // the start date of a task due on no day.
    bool EditorTimes(TDateTime& start, TDateTime& end) const override;
    void ReminderClick(bool checked) override;

    // Handlers, named after the controls they serve.
    void RemindTimeChange(const QString& text);
    // Only while the user works in the status list.
    void StatusChange(const QString& status);
    // Only while the user works in the percentage box.
    void PercentChange(int value);
    void StartDateChanged(TDateTime oldDate, TDateTime newDate);
    void DueDateChanged(TDateTime oldDate, TDateTime newDate);
    void RemindDateChange(TDateTime date);
    void ShowDueNotice(TDateTime dueDate);

    // Setting a date raises its handler, as the date boxes do.
    void SetStartDate(TDateTime date);
    void SetDueDate(TDateTime date);

    static QStringList Statuses();
    static QStringList Priorities();
    // "8:00 AM" in the short time format.
    static QString DefaultReminderTime();

    QStringList RemindTimes;
    TDateTime StartDate = 0;
    TDateTime DueDate = 0;
    TDateTime RemindDate = 0;
    QString RemindTime;
    // Empty while no entry is selected.
    QString Status;
    QString Priority;
    int PercentComplete = 0;
    QString Owner;
    QString DueNotice;

private:
    TvdTask& FTask;
    TIntervals FIntervals;
};

extern const char* const kReminderPassed;
