// The reminder window's rules without a window: the snooze choices and the
// moment a snooze gives, the caption, the rows' texts, the description of the
// current item, which alarm sound plays, and the dismiss and snooze steps that
// pass each change through the item's view (or its collection) to storage.
#pragma once
#include "foundation/CDateTime.h"

#include <QList>
#include <QString>

class TvdCustomEvent;
class TvdReminder;

struct TvdSnoozeChoice {
    const char* Caption;
    int Minutes;
};
// "5 minutes" .. "1 week".
const QList<TvdSnoozeChoice>& SnoozeChoices();

struct TvdSnoozeTime {
    TDateTime Date = 0;
    QString Time; // short time format
};
TvdSnoozeTime ComputeSnoozeTime(TDateTime now, int minutes);

// n + " Reminder" below 2, else n + " Reminders".
QString ReminderCaption(int count);
// The item's reminder date at the time of its reminder time text.
TDateTime ReminderDateTime(const TvdCustomEvent& item);
// The time until the item is due (its start, or a task's reminder moment), lower case, "overdue" included.
QString ReminderDueText(const TvdCustomEvent& item, TDateTime now);
// "Start time:  <long date>  <time>" or a task's "Due:  <long date>  <time>".
QString ReminderDescription(const TvdCustomEvent& item);
// The sound file to play: the item's alarm file, else the default one, but
// only a name of an existing regular file (a device or pipe would hang the
// player). Empty: our own wave plays.
QString ReminderAlarmFile(const QString& itemFile, const QString& defaultFile);

class TvdReminderWindowModel {
public:
    TvdReminderWindowModel(TvdReminder* reminder, const QList<TvdCustomEvent*>* dueList);

    TvdCustomEvent* CurrentItem() const { return FCurrent; }
    const QString& CurrentEventID() const { return FCurrentID; }
    void SetCurrentEvent(TvdCustomEvent* item);
    // The items listed; the reminder owns the list.
    const QList<TvdCustomEvent*>& DueList() const;
    int Count() const { return DueList().size(); }
    TvdCustomEvent* Item(int index) const { return DueList().value(index); }
    // True when it was another list.
    bool SetReminderEvents(const QList<TvdCustomEvent*>* list);

    // The item's view (or its collection) agrees to a change / stores it.
    static bool ConfirmChange(TvdCustomEvent* item);
    static void CommitChange(TvdCustomEvent* item);
    // Reminder off, stored and off the list; false when refused.
    bool DismissCurrent();
    // Last to first; refused items stay.
    void DismissAll();
    // The reminder moves to now + minutes; the flag stays on.
    bool Snooze(int minutes, TDateTime now);
    // The first item current again; false when none is left (the window closes).
    bool SelectFirstItem();

private:
    void RemoveFromList(TvdCustomEvent* item);
    TvdReminder* FReminder;
    const QList<TvdCustomEvent*>* FDueList;
    TvdCustomEvent* FCurrent = nullptr;
    QString FCurrentID;
};
