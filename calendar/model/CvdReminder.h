// The reminder checker: a timer wakes it each minute; it announces the
// items whose reminder minute has come (due) or passed unseen (overdue) in
// the reminder window. TvdReminderEvents is its list of items with a reminder,
// ordered by the full reminder moment, ties in insertion order.
#pragma once
#include "calendar/model/CvdSmallClasses.h"
#include "calendar/model/CvdColors.h"
#include "foundation/CDateTime.h"

#include <QList>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>

class IvdReminderWindow;
class TvdCustomEvent;
class TvdReminder;

class TvdReminderEvents {
public:
    explicit TvdReminderEvents(TvdReminder* reminder = nullptr) : FReminder(reminder) {}
    TvdReminder* Reminder() const { return FReminder; }
    // The index of the new entry, or 0 when the add handler refused.
    int AddReminderItem(TvdCustomEvent* item);
    void RemoveReminderItem(TvdCustomEvent* item);
    // Many at once, as a cleared collection's: one pass over the entries and
    // one refresh of the window.
    void RemoveReminderItems(const QSet<const TvdCustomEvent*>& items);
    // Files the item again after its reminder date or time changed.
    void Refile(TvdCustomEvent* item);
    bool Contains(const TvdCustomEvent* item) const;
    int Count() const { return int(FEntries.size()); }
    TvdCustomEvent* GetItem(int index) const;
    // The moment an entry is filed under; none for an unreadable time text.
    std::optional<TDateTime> Moment(int index) const { return FEntries.value(index).Moment; }
    void Clear() { FEntries.clear(); }

    bool Busy = false;
    bool SuppressRefresh = false;

private:
    struct TEntry {
        std::optional<TDateTime> Moment;
        TvdCustomEvent* Item = nullptr;
    };
    int Insert(const TEntry& entry);
    TvdReminder* FReminder;
    QList<TEntry> FEntries;
};

class TvdReminder {
public:
    TvdReminder();
    virtual ~TvdReminder();
    TvdReminder(const TvdReminder&) = delete;
    TvdReminder& operator=(const TvdReminder&) = delete;

    TvdFileName DefaultAlarmFilename;
    bool CheckOverDueOnActive = true;
    TColor ColorOverdue = 255;
    QString ReminderCustomButtonCaption;
    std::function<void(TvdReminder*)> OnBeforeCheckOverdue, OnAfterCheckOverdue, OnBeforeCheckReminder,
        OnAfterCheckReminder, OnReminderCustomButtonClick;
    std::function<void(TvdReminder*, TvdCustomEvent* item, bool& allow)> OnAddReminderItem;

    bool Active() const { return FActive; }
    virtual void SetActive(bool value);
    int Interval() const { return FInterval; }
    void SetInterval(int minutes);
    bool Designing = false;
    // Set while the component or the day view it serves goes away.
    bool Destroying = false;

    virtual void DoAddReminderItem(TvdCustomEvent* item, bool& allow);
    virtual void CheckReminders();
    // The index where the overdue walk stopped.
    virtual int CheckOverdue(TDateTime time);
    virtual void RefreshWindow();
    void CheckNow() { CheckReminders(); }
    void CheckOverdueNow();
    // For the program's close: no later check opens the window again.
    void StopAndClose();
    // kind 0 overdue, 1 due.
    virtual void ShowReminder(int kind, TvdCustomEvent* item, bool show);

    TvdReminderEvents& ReminderList() { return FList; }
    const QList<TvdCustomEvent*>& DueList() const { return FDueList; }
    void RemoveFromDueList(TvdCustomEvent* item);
    void RemoveFromDueList(const QSet<const TvdCustomEvent*>& items);
    IvdReminderWindow* Window() const { return FWindow.get(); }
    // The window closed itself.
    void WindowDestroyed();
    const QTimer& Timer() const { return FTimer; }
    bool FirstCheck() const { return FFirstCheck; }

protected:
    virtual void CheckTimeHook(TDateTime) {}

private:
    void TimerTick();
    void RunFile(TvdCustomEvent* item);
    bool AddToDueList(TvdCustomEvent* item);
    bool Unreadable(int index);

    QTimer FTimer;
    TvdReminderEvents FList{this};
    QList<TvdCustomEvent*> FDueList;
    QSet<const TvdCustomEvent*> FDueSet;
    QSet<const TvdCustomEvent*> FLoggedUnreadable;
    std::unique_ptr<IvdReminderWindow> FWindow;
    TDateTime FLastCheckDate = 0;
    // The period of Interval minutes of the last timed check.
    qint64 FLastPeriod = -1;
    bool FFirstCheck = true;
    bool FActive = false;
    int FInterval = 1;
};
