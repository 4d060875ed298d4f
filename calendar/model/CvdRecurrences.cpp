/*
 * Keeps a set of recurrence rules and their links to events, which are tied to a rule by an equal
 * RecurrenceID. AddRecurrence sets up that ID. DeleteRecurrence, Remove and Clear take a rule away
 * together with its occurrences, while RemoveRecurrence spares one event and makes it a single
 * item again. ClearOccurrences has to run before the rule is deleted, as the rule holds the list
 * of its events. PropagateSeriesEdit copies one edited event's fields to the rest of the series.
 */
#include "calendar/model/CvdRecurrences.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdCustomEvent.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/CvdReminder.h"
#include "calendar/model/CvdUtils.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace {

std::unique_ptr<TvdCustomEvents> MasterCollectionFor(TvdMasterClass masterClass)
{
    if (masterClass == mcAppointment)
        return std::make_unique<TvdAppointments>();
    if (masterClass == mcTask)
        return std::make_unique<TvdTasks>();
    return std::make_unique<TvdCustomEvents>(TvdCollection::ItemClass<TvdCustomEvent>());
}

} // namespace

TvdRecurrences::TvdRecurrences(TvdCustomEvents* mainCollection, TvdMasterClass masterClass)
    : TvdCollection(ItemClass<TvdRecurrence>()), FMain(mainCollection), FMasterClass(masterClass),
      FMasters(MasterCollectionFor(masterClass))
{
}

// Clear runs while FMasters still exists, as members are destroyed only after the destructor body.
TvdRecurrences::~TvdRecurrences()
{
    // The rules go first: each frees its occurrences and its master.
    Clear();
}

// An item already in a series lends its ID to the rule; otherwise both get the same new one. A
// null item gives a rule with a new ID of its own.
TvdRecurrence* TvdRecurrences::AddRecurrence(TvdCustomEvent* item, TvdRecurrenceRule rule)
{
    auto* recurrence = static_cast<TvdRecurrence*>(Add());
    recurrence->StoreRule(rule);
    if (item && !item->RecurrenceID().isEmpty()) {
        recurrence->SetRecurrenceID(item->RecurrenceID());
    } else {
        recurrence->SetRecurrenceID(NewEventID());
        if (item)
            item->SetRecurrenceID(recurrence->RecurrenceID());
    }
    return recurrence;
}

TvdRecurrence* TvdRecurrences::FindByRecurrenceID(const QString& text) const
{
    // Events outside a series have an empty ID, so an empty text must not match.
    if (text.isEmpty())
        return nullptr;
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->RecurrenceID() == text)
            return GetItem(i);
    }
    return nullptr;
}

void TvdRecurrences::DeleteRecurrence(int index)
{
    if (!IndexValid(index))
        return;
    GetItem(index)->ClearOccurrences(nullptr);
    Delete(index);
}

void TvdRecurrences::RemoveRecurrence(TvdRecurrence* rule, TvdCustomEvent* master, bool force)
{
    if (!rule)
        return;
    // Preset to true so that removal goes ahead when there is no master or main collection to ask.
    // A refusal without force returns before the rule or its occurrences are touched.
    DataActionSuccess = true;
    if (master && FMain)
        FMain->DoDataAction(master, davDetachSeries, DataActionSuccess);
    if (!DataActionSuccess && !force)
        return;
    rule->ClearOccurrences(master);
    if (master) {
        master->SetRecurrenceID(QString());
        master->ExceptionFields.clear();
    }
    Delete(IndexOf(rule));
}

void TvdRecurrences::Remove(IvdSeries* series)
{
    auto* rule = dynamic_cast<TvdRecurrence*>(series);
    // A rule of another collection is left alone.
    if (rule && rule->Recurrences() == this)
        DeleteRecurrence(IndexOf(rule));
}

void TvdRecurrences::Clear()
{
    // One rule at a time, from the last: a rule's occurrences look their
    // series up in this collection while they are let go.
    while (Count() > 0)
        DeleteRecurrence(Count() - 1);
}

// Linear in the occurrences and their collections: the list is taken whole
// (an item let go leaves it, a pass over it each), and each collection lets
// its doomed items and their reminders go in one pass (one at a time, each
// was a search and an erase in the collection's list).
void TvdRecurrence::ClearOccurrences(const TvdCustomEvent* keep)
{
    // The member is emptied first, so the loop works on a fixed list while items are detached.
    const QList<TvdCustomEvent*> items = std::exchange(FOccurrences, {});
    QList<TvdCollection*> owners;
    QHash<TvdCollection*, QList<TvdCollectionItem*>> doomed;
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        TvdCustomEvent* item = items.at(i);
        if (item->EventID().isEmpty())
            continue;
        item->SetRecurrenceID(QString());
        // The kept event is matched by EventID, not by pointer. It has lost its RecurrenceID above
        // but is not deleted.
        if (keep && keep->EventID() == item->EventID())
            continue;
        TvdCollection* owner = &item->Collection();
        QList<TvdCollectionItem*>& list = doomed[owner];
        // A hash has no fixed order, so owners records each collection once, at its first item.
        if (list.isEmpty())
            owners.append(owner);
        list.append(item);
    }
    for (TvdCollection* owner : std::as_const(owners)) {
        const QList<TvdCollectionItem*>& list = doomed[owner];
        auto* events = dynamic_cast<TvdCustomEvents*>(owner);
        if (events && events->ReminderList()) {
            QSet<const TvdCustomEvent*> reminded;
            reminded.reserve(list.size());
            for (const TvdCollectionItem* item : list)
                reminded.insert(static_cast<const TvdCustomEvent*>(item));
            // Reminders go before the items, since the set holds pointers to them.
            events->ReminderList()->RemoveReminderItems(reminded);
        }
        owner->DeleteItems(list);
    }
}

QList<TvdCustomEvent*> TvdRecurrence::CollectExceptionItems()
{
    FExceptionHolders.clear();
    TvdCustomEvents* main = Recurrences() ? Recurrences()->MainCollection() : nullptr;
    for (int i = 0; main && i < main->Count(); ++i) {
        TvdCustomEvent* item = main->GetItem(i);
        if (item->RecurrenceID() == RecurrenceID() && !item->ExceptionFields.isEmpty())
            FExceptionHolders.append(item);
    }
    return FExceptionHolders;
}

bool TvdRecurrence::PropagateSeriesEdit(TvdCustomEvent* edited)
{
    if (!edited)
        return true;
    // Series mode lets the items' hooks keep each exception's own fields.
    const bool mode = FSeriesMode;
    FSeriesMode = true;
    auto copy = [edited](TvdCustomEvent* item, bool bracket) {
        if (item == edited)
            return;
        if (bracket)
            item->SetEditing(true);
        // If editing did not start, a bracketed item is left without the copy; plain occurrences
        // skip this test.
        if (!bracket || item->Editing())
            item->CopySeriesFields(*edited);
        if (bracket)
            item->SetEditing(false);
    };
    if (FMasterItem)
        copy(FMasterItem, true);
    // Runs over a copy of the list, so changes to FOccurrences during copying cannot upset the
    // loop.
    for (TvdCustomEvent* item : QList<TvdCustomEvent*>(FOccurrences))
        copy(item, false);
    for (TvdCustomEvent* item : CollectExceptionItems())
        copy(item, true);
    // Restores the earlier mode rather than false, so a caller already in series mode stays in it.
    FSeriesMode = mode;
    return true;
}
