/*
 * Keeps items with a reminder in time order and, on a one-second timer, announces those whose
 * moment has passed or has just come. Each check first walks the sorted list up to the current
 * time for overdue items, then goes on from that index for the ones due now. Newly found items
 * join the due list, which the window reads through a pointer, so an item is announced once for as
 * long as it stays there. Removing an item takes it from both lists before the window is refreshed
 * or closed.
 */
#include "calendar/model/CvdReminder.h"

#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdShell.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/ICalendarDialogs.h"

#include <QLoggingCategory>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcReminder, "sorla.calendar.reminder")

} // namespace

// ---- TvdReminderEvents

int TvdReminderEvents::Insert(const TEntry& entry)
{
    // After every entry at or before the moment: ties keep insertion order.
    // Unreadable moments sort by their date alone.
    const auto key = [](const TEntry& e) { return e.Moment.value_or(std::trunc(e.Item->ReminderDate())); };
    // The search runs from the back: with keys 10.25, 10.5, 10.5 a new 10.25 steps over both 10.5
    // entries and goes in at index 1, after its equal.
    int at = int(FEntries.size());
    while (at > 0 && key(FEntries[at - 1]) > key(entry))
        --at;
    FEntries.insert(at, entry);
    return at;
}

int TvdReminderEvents::AddReminderItem(TvdCustomEvent* item)
{
    bool allow = true;
    if (FReminder)
        FReminder->DoAddReminderItem(item, allow);
    if (!allow)
        return 0;
    return Insert({item->ReminderMoment(), item});
}

void TvdReminderEvents::RemoveReminderItem(TvdCustomEvent* item)
{
    if (!Contains(item))
        return;
    if (FReminder)
        FReminder->RemoveFromDueList(item);
    FEntries.removeIf([item](const TEntry& e) { return e.Item == item; });
    if (FReminder)
        FReminder->RefreshWindow();
}

void TvdReminderEvents::RemoveReminderItems(const QSet<const TvdCustomEvent*>& items)
{
    if (FReminder)
        FReminder->RemoveFromDueList(items);
    const qsizetype removed = FEntries.removeIf([&items](const TEntry& e) { return items.contains(e.Item); });
    if (removed > 0 && FReminder)
        FReminder->RefreshWindow();
}

// Neither the add handler nor the due list is consulted: an item already announced stays due under
// its new moment. Filed anew, it goes behind entries with the same moment.
void TvdReminderEvents::Refile(TvdCustomEvent* item)
{
    if (!Contains(item))
        return;
    FEntries.removeIf([item](const TEntry& e) { return e.Item == item; });
    Insert({item->ReminderMoment(), item});
}

bool TvdReminderEvents::Contains(const TvdCustomEvent* item) const
{
    for (const TEntry& e : FEntries) {
        if (e.Item == item)
            return true;
    }
    return false;
}

TvdCustomEvent* TvdReminderEvents::GetItem(int index) const
{
    return index >= 0 && index < Count() ? FEntries[index].Item : nullptr;
}

// ---- TvdReminder

// An entry whose time text reads in no layout is skipped by both checks,
// with one log line.
bool TvdReminder::Unreadable(int index)
{
    if (FList.Moment(index))
        return false;
    const TvdCustomEvent* item = FList.GetItem(index);
    if (!FLoggedUnreadable.contains(item)) {
        FLoggedUnreadable.insert(item);
        qCWarning(lcReminder) << "reminder time" << item->ReminderTime() << "of" << item->EventID()
                              << "does not read; skipped";
    }
    return true;
}

// The set answers the membership test, the list keeps the order in which items came due. True
// comes back once per stay in the list, which stops the checks from announcing an item over and
// over.
bool TvdReminder::AddToDueList(TvdCustomEvent* item)
{
    if (FDueSet.contains(item))
        return false;
    FDueSet.insert(item);
    FDueList.append(item);
    return true;
}

// An incomplete item that is still filed with a past moment joins the due list again at the next
// overdue check.
void TvdReminder::RemoveFromDueList(TvdCustomEvent* item)
{
    FDueSet.remove(item);
    FDueList.removeAll(item);
}

void TvdReminder::RemoveFromDueList(const QSet<const TvdCustomEvent*>& items)
{
    FDueSet.subtract(items);
    FDueList.removeIf([&items](const TvdCustomEvent* item) { return items.contains(item); });
}

TvdReminder::TvdReminder()
{
    DefaultAlarmFilename.Filter = QStringLiteral("Sound Files|*.wav");
    DefaultAlarmFilename.DialogTitle = QStringLiteral("Open sound file");
    FTimer.setInterval(1000);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { TimerTick(); });
}

TvdReminder::~TvdReminder()
{
    // Set first so that a check entered during the teardown returns at once; the window goes while
    // the due list it points to still exists.
    Destroying = true;
    FTimer.stop();
    FWindow.reset();
}

void TvdReminder::SetActive(bool value)
{
    FActive = value;
    if (Designing)
        return;
    if (!value) {
        FTimer.stop();
        return;
    }
    if (CheckOverDueOnActive)
        CheckOverdueNow();
    FTimer.start();
}

void TvdReminder::SetInterval(int minutes)
{
    // At least 1, since TimerTick divides by it.
    FInterval = std::max(1, minutes);
}

// The timer looks at the clock every second and checks once a new period of
// Interval minutes has begun: a reminder comes due within a second of its
// minute, however long ago the program started and whatever the clock did.
void TvdReminder::TimerTick()
{
    if (Destroying) {
        FTimer.stop();
        return;
    }
    // Whole minutes of the clock divided by the interval: 10.5 days is minute 15120, and with an
    // interval of 5 that is period 3024 until minute 15125 starts 3025.
    const qint64 period = qint64(std::floor(CalendarNow() * 1440)) / FInterval;
    if (!FFirstCheck && period == FLastPeriod)
        return;
    FLastPeriod = period;
    CheckReminders();
}

void TvdReminder::DoAddReminderItem(TvdCustomEvent* item, bool& allow)
{
    if (OnAddReminderItem)
        OnAddReminderItem(this, item, allow);
}

void TvdReminder::CheckReminders()
{
    if (Destroying)
        return;
    if (FWindow)
        FWindow->Refresh();
    if (OnBeforeCheckReminder)
        OnBeforeCheckReminder(this);
    const TDateTime now = CalendarNow();
    // The clock reading is written as time text and read back, so checkTime has the precision of
    // that text; if the text does not read, the plain reading is used.
    const QString nowText = FormatTimeText(QString(), now - std::trunc(now));
    const TDateTime checkTime = TryApplyTimeText(nowText, std::trunc(now)).value_or(now);
    CheckTimeHook(checkTime);
    // The walk ended at the first readable moment not before checkTime, so the loop has just the
    // moments equal to it left before it breaks.
    const int start = CheckOverdue(checkTime);
    for (int i = start; i < FList.Count(); ++i) {
        if (Unreadable(i))
            continue;
        if (*FList.Moment(i) > checkTime)
            break;
        TvdCustomEvent* item = FList.GetItem(i);
        // The minute compared as a clock time, so a text written under another
        // clock layout still comes due.
        const bool thisMinute = std::llround(*FList.Moment(i) * 86400.0) == std::llround(checkTime * 86400.0);
        if (!item->Complete() && thisMinute && AddToDueList(item))
            ShowReminder(1, item, true);
    }
    const TDateTime today = std::trunc(now);
    if (today != FLastCheckDate || FFirstCheck) {
        FLastCheckDate = today;
        FFirstCheck = false;
    }
    if (OnAfterCheckReminder)
        OnAfterCheckReminder(this);
}

int TvdReminder::CheckOverdue(TDateTime time)
{
    if (OnBeforeCheckOverdue)
        OnBeforeCheckOverdue(this);
    int index = 0;
    for (; index < FList.Count(); ++index) {
        if (Unreadable(index))
            continue;
        if (*FList.Moment(index) >= time)
            break;
        TvdCustomEvent* item = FList.GetItem(index);
        // During the first check the window is built unshown; the Show after the loop brings it up
        // once the overdue items are collected.
        if (!item->Complete() && AddToDueList(item))
            ShowReminder(0, item, !FFirstCheck);
    }
    // A window whose items were all snoozed or dismissed is closing: shown
    // again only when something is due.
    if (FWindow && !FDueList.isEmpty())
        FWindow->Show();
    if (OnAfterCheckOverdue)
        OnAfterCheckOverdue(this);
    return index;
}

void TvdReminder::CheckOverdueNow()
{
    const TDateTime now = CalendarNow();
    const QString text = FormatTimeText(QString(), now - std::trunc(now));
    CheckOverdue(TryApplyTimeText(text, std::trunc(now)).value_or(now));
}

void TvdReminder::StopAndClose()
{
    SetActive(false);
    if (FWindow)
        FWindow->Close();
}

void TvdReminder::RefreshWindow()
{
    if (!FWindow || FList.SuppressRefresh)
        return;
    if (!FDueList.isEmpty())
        FWindow->Refresh();
    else
        FWindow->Close();
}

void TvdReminder::ShowReminder(int, TvdCustomEvent* item, bool show)
{
    // An open window takes further items from the shared due list, so a refresh is enough; the
    // file below is run just for the item a new window opens on.
    if (FWindow) {
        RefreshWindow();
        return;
    }
    TvdReminderWindowSetup setup;
    setup.Reminder = this;
    setup.Item = item;
    setup.DueList = &FDueList;
    if (OnReminderCustomButtonClick) {
        setup.CustomButtonClick = [this] { OnReminderCustomButtonClick(this); };
        setup.CustomButtonCaption = ReminderCustomButtonCaption;
    }
    setup.Destroyed = [this] { WindowDestroyed(); };
    FWindow = CalendarDialogs().CreateReminderWindow(setup);
    // With no window made, the item stays in the due list and is not announced again by itself.
    if (!FWindow)
        return;
    if (show)
        FWindow->Show();
    FWindow->Repaint();
    RunFile(FWindow->CurrentItem());
}

void TvdReminder::RunFile(TvdCustomEvent* item)
{
    auto* appointment = dynamic_cast<TvdAppointment*>(item);
    if (!appointment || appointment->RunFileName().isEmpty())
        return;
    ShellOpenWithParams(appointment->RunFileName(), QString(), QString());
    if (FWindow)
        FWindow->Repaint();
}

void TvdReminder::WindowDestroyed()
{
    // With the due list emptied, items still incomplete and past count as new at the next check
    // and open a window again.
    FWindow.reset();
    FDueList.clear();
    FDueSet.clear();
}
