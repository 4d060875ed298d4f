// The dialogs and boxes the calendar model opens; the views bind windows,
// tests a recorder. Without a binding every dialog answers as cancelled and
// boxes go to the prompts of the lower layers.
#pragma once
#include "calendar/model/CvdCollection.h"
#include "calendar/model/CvdTypes.h"
#include "foundation/IUiPrompts.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TvdApptTemplateList;
class TvdAttachmentList;
class TvdRecurrence;
class TvdTimeBlocks;
class TvdTask;
class TvdAppointment;
class TvdCustomEvent;
class TvdReminder;
class TvdResource;
class TvdResourceList;
class TvdResources;

// The reminder window: modeless, showing the whole due list.
class IvdReminderWindow {
public:
    virtual ~IvdReminderWindow() = default;
    virtual void Show() = 0;
    virtual void Refresh() = 0;
    virtual void Repaint() = 0;
    virtual void Close() = 0;
    virtual TvdCustomEvent* CurrentItem() const = 0;
};

struct TvdReminderWindowSetup {
    TvdReminder* Reminder = nullptr; // owns the due list
    TvdCustomEvent* Item = nullptr;
    const QList<TvdCustomEvent*>* DueList = nullptr;
    std::function<void()> CustomButtonClick; // the extra button exists only when set
    QString CustomButtonCaption;
    // The user closed the window; called after it is gone, never from inside
    // one of the calls above. The model then drops the window.
    std::function<void()> Destroyed;
};

// What the recurrence editor opens with; it writes the rule's fields itself.
struct TvdRecurrenceEditorSetup {
    QString Caption; // of the appointment-time box; empty keeps the editor's own
    QString StartTime;
    QString EndTime;
    TDateTime StartDate = 0;
    int Rule = 0;
    TIntervals Intervals = Min30;
    bool ShowApptTime = true;
    bool IsAppointment = true;
};

class ICalendarDialogs {
public:
    virtual ~ICalendarDialogs() = default;
    // 0 when not closed with OK, 1 for the first option, 2 for the second.
    virtual int AskTwoOptions(const QString& caption, const QString& message, const QString& firstOption,
                              const QString& secondOption) = 0;
    // "Conflicting Appointments": 0 cancelled, else the choice 1..4.
    virtual int ShowConflicts(const QList<TvdCustomEvent*>& items) = 0;
    // "Shared Event": the share mode 0..2, 3 when cancelled.
    virtual int ShowSharedEvent() = 0;
    virtual bool PickResources(TvdResources& resources, TvdResourceList& result) = 0;
    virtual bool EditResource(TvdResource& resource) = 0;
    virtual std::unique_ptr<IvdReminderWindow> CreateReminderWindow(const TvdReminderWindowSetup& setup) = 0;
    virtual bool EditAttachments(TvdAttachmentList& list, bool viewOnly) = 0;
    // A box with a caption; answers the pressed button.
    virtual int MessageBox(const QString& caption, const QString& text, TMessageKind kind, int buttons) = 0;
    virtual void Beep() = 0;
    // The recurrence editor: 0 OK, 1 cancelled, 2 remove the recurrence.
    virtual int EditRecurrence(TvdRecurrence& rule, const TvdRecurrenceEditorSetup& setup) { return 1; }
    // "Appointment Templates" over the list; true on OK with index the chosen one (-1 none).
    virtual bool PickTemplate(TvdApptTemplateList& list, int& index) { return false; }
    // The time-block editor over the blocks; true on OK.
    virtual bool EditTimeBlocks(TvdTimeBlocks& blocks) { return false; }
    // The task editor for the task, made but not shown; none cancels.
    virtual std::unique_ptr<IvdItemEditor> CreateTaskEditor(TvdTask& task) { return {}; }
    // The appointment editor registered under className, else the built-in one.
    virtual std::unique_ptr<IvdItemEditor> CreateAppointmentEditor(TvdAppointment& item, const QString& className,
                                                                   TIntervals intervals)
    {
        return {};
    }
};

ICalendarDialogs& CalendarDialogs();

class TCalendarDialogsBinding {
public:
    explicit TCalendarDialogsBinding(ICalendarDialogs& dialogs);
    ~TCalendarDialogsBinding();
    TCalendarDialogsBinding(const TCalendarDialogsBinding&) = delete;
    TCalendarDialogsBinding& operator=(const TCalendarDialogsBinding&) = delete;

private:
    ICalendarDialogs* FPrevious;
};
