/*
 * Keeps an ordered list of owned items, sorts it, and reports changes, removals and storage verbs.
 * Items hold a reference to their collection and go back to it for their index, for moves and for
 * data actions. Removal watchers are told while the item is still alive; Update is called only
 * when no BeginUpdate is open. Sorting compares positions rather than items and swaps through the
 * items' own SetIndex, so every swap passes through Move.
 */
#include "calendar/model/CvdCollection.h"

#include <QCollator>
#include <QSet>
#include <stdexcept>

// One flag shared by all collections. It is handed by reference to the data action, and nothing in
// these methods sets it back to true before a call.
bool DataActionSuccess = true;

namespace {

// Locale-aware, case-sensitive, as the sort strings were always compared. The
// bare C locale of a service environment is no one's language: English rules then.
int CompareSortTexts(const QString& a, const QString& b)
{
    // Built once per thread, so a locale change while the program runs is not picked up by threads
    // that have already sorted.
    static thread_local QCollator collator = [] {
        const QLocale system = QLocale::system();
        QCollator c(system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : system);
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    const int r = collator.compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

} // namespace

TvdCollectionItem::TvdCollectionItem(TvdCollection& collection) : FCollection(collection) {}

int TvdCollectionItem::Index() const
{
    return FCollection.IndexOf(this);
}

void TvdCollectionItem::SetIndex(int index)
{
    FCollection.Move(Index(), index);
}

// The names a sort property can refer to. Numbers come out as text and are compared as text, so an
// index of 10 sorts before 9.
QHash<QString, TvdCollectionItem::TPropertyReader> TvdCollectionItem::PropertyReaders() const
{
    return {{QStringLiteral("SortString"), [](const TvdCollectionItem& i) { return i.GetSortString(); }},
            {QStringLiteral("ID"), [](const TvdCollectionItem& i) { return QString::number(i.ID()); }},
            {QStringLiteral("Index"), [](const TvdCollectionItem& i) { return QString::number(i.Index()); }}};
}

// An unknown name gives an empty text, which has no influence on the order.
QString TvdCollectionItem::PropertyText(const QString& name) const
{
    const auto readers = PropertyReaders();
    const auto reader = readers.constFind(name);
    return reader == readers.constEnd() ? QString() : (*reader)(*this);
}

// Only the sort string is taken over; the ID and the owning collection stay the item's own.
void TvdCollectionItem::Assign(const TvdCollectionItem& source)
{
    FSortString = source.FSortString;
}

void TvdCollectionItem::SetSortString(const QString& value)
{
    if (value != FSortString)
        FSortString = value;
    // During an update no sort is started. Sorting moves only the owning pointers, so this item
    // stays valid while its index may change.
    if (FCollection.Sorted() && !FCollection.Updating())
        FCollection.Sort();
}

TvdCollectionItem* TvdCollectionItem::SetEditing(bool value)
{
    FEditing = value;
    return this;
}

void TvdCollectionItem::Refresh()
{
    Invalidate();
}

bool TvdCollectionItem::Edit()
{
    return FCollection.ShowEditor();
}

// Without a data action there is nothing to store, and that counts as success.
bool TvdCollectionItem::Post()
{
    TvdDataAction* action = FCollection.DataAction();
    if (!action)
        return true;
    action->DataAction(this, davUpdate, DataActionSuccess);
    return DataActionSuccess;
}

void TvdCollectionItem::Invalidate()
{
    FCollection.InvalidateOwner();
}

TvdDataAction* TvdCollectionItem::GetDataAction() const
{
    return FCollection.DataAction();
}

void TvdCollectionItem::Changed()
{
    FCollection.Changed(this);
}

void TvdSortProp::SetPropertyName(const QString& value)
{
    if (value == FPropertyName)
        return;
    FPropertyName = value;
    Notify();
}

void TvdSortProp::SetSortOrder(TvdSortOrder value)
{
    FSortOrder = value;
    Notify();
}

void TvdSortProp::SetGrouped(bool value)
{
    if (value == FGrouped)
        return;
    FGrouped = value;
    Notify();
}

void TvdSortProp::Notify()
{
    if (OnChange)
        OnChange(this);
}

TvdSortProp* TvdSortProps::Add()
{
    FItems.push_back(std::make_unique<TvdSortProp>());
    return FItems.back().get();
}

TvdCollection::TvdCollection(TItemFactory itemClass, std::function<void()> repaintOwner)
    : FItemClass(std::move(itemClass)), FRepaintOwner(std::move(repaintOwner)),
      FSortProps(std::make_unique<TvdSortProps>(*this))
{
}

TvdCollection::~TvdCollection()
{
    // Watchers are dropped first, so none is called while the collection is being destroyed.
    FRemovalWatchers.clear();
    FSortProps.reset();
    FUpdateCount = 1; // no change reports while the items go
    FItems.clear();
}

TvdCollectionItem* TvdCollection::GetItem(int index) const
{
    if (!IndexValid(index))
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return FItems[size_t(index)].get();
}

int TvdCollection::IndexOf(const TvdCollectionItem* item) const
{
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() == item)
            return int(i);
    }
    return -1;
}

TvdCollectionItem* TvdCollection::Add()
{
    FItems.push_back(FItemClass(*this));
    TvdCollectionItem* item = FItems.back().get();
    // The counter only goes up, so the ID of a deleted item is not given out again by this
    // collection.
    item->FID = FNextID++;
    Changed();
    // Without a sort order every pair compares equal and the quicksort would
    // swap the new item with its neighbour.
    const bool hasOrder = FSortProps->Count() > 0 || FSortType != 0;
    if (FSorted && hasOrder && !FUpdating && Count() >= 2)
        QuickSort(Count() - 2, Count() - 1, [this](int a, int b) { return CompareItems(a, b); });
    return item;
}

void TvdCollection::WatchRemovals(const void* owner, std::function<void(TvdCollectionItem*)> removing)
{
    FRemovalWatchers.emplace_back(owner, std::move(removing));
}

void TvdCollection::Unwatch(const void* owner)
{
    std::erase_if(FRemovalWatchers, [owner](const auto& watch) { return watch.first == owner; });
}

void TvdCollection::Removing(TvdCollectionItem* item) const
{
    // A copy: a watcher may stop watching while it is told.
    const auto watchers = FRemovalWatchers;
    for (const auto& watch : watchers)
        watch.second(item);
}

void TvdCollection::RemovingAll() const
{
    if (FRemovalWatchers.empty())
        return;
    for (const auto& item : FItems)
        Removing(item.get());
}

// An invalid index is ignored, so Delete(IndexOf(item)) does nothing for an item that is not in
// the list. The erase frees the item, hence the watchers before it.
void TvdCollection::Delete(int index)
{
    if (!IndexValid(index))
        return;
    Removing(FItems[size_t(index)].get());
    FItems.erase(FItems.begin() + index);
    Changed();
}

// Removes many items in one pass with a single change report. Pointers that are not in the list
// are ignored.
void TvdCollection::DeleteItems(const QList<TvdCollectionItem*>& items)
{
    if (items.isEmpty())
        return;
    const QSet<const TvdCollectionItem*> doomed(items.cbegin(), items.cend());
    for (const auto& item : FItems)
        if (doomed.contains(item.get()))
            Removing(item.get());
    std::vector<std::unique_ptr<TvdCollectionItem>> freed;
    // Survivors close up towards the front: from A, B, C with B doomed, C moves into slot 1 and
    // the erase trims slot 2. Before the first doomed item each pointer is moved onto itself,
    // which unique_ptr tolerates.
    auto kept = FItems.begin();
    for (auto& item : FItems) {
        if (doomed.contains(item.get()))
            freed.push_back(std::move(item));
        else
            *kept++ = std::move(item);
    }
    FItems.erase(kept, FItems.end());
    // The items go once the list no longer holds them: their destructors may look it up.
    freed.clear();
    Changed();
}

void TvdCollection::Clear()
{
    if (FItems.empty())
        return;
    // Watchers hear of each item before any is freed; the update around the clear then leads to
    // one change report, given when the outermost update closes.
    RemovingAll();
    BeginUpdate();
    FItems.clear();
    EndUpdate();
}

void TvdCollection::Move(int from, int to)
{
    if (!IndexValid(from) || from == to)
        return;
    // A target past either end is clamped. It is the final position, since the insert happens
    // after the erase: moving 0 to 2 in A, B, C gives B, C, A.
    to = qBound(0, to, Count() - 1);
    auto item = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(item));
    Changed();
}

void TvdCollection::Exchange(int index1, int index2)
{
    TvdCollectionItem* first = GetItem(index1);
    TvdCollectionItem* second = GetItem(index2);
    // The first index is saved because the first move shifts the items in between. Exchanging 0
    // and 2 in A, B, C, D gives B, C, A, D and then C, B, A, D.
    const int firstIndex = first->Index();
    first->SetIndex(second->Index());
    second->SetIndex(firstIndex);
}

void TvdCollection::Assign(const TvdCollection& source)
{
    BeginUpdate();
    RemovingAll();
    FItems.clear();
    // The items are made by this collection's own factory and get new IDs; the source's items are
    // not shared. The data action is, and it is taken over after the change report.
    for (const auto& item : source.FItems)
        Add()->Assign(*item);
    EndUpdate();
    FDataAction = source.FDataAction;
}

void TvdCollection::Update(TvdCollectionItem*) {}

void TvdCollection::BeginUpdate()
{
    ++FUpdateCount;
    FUpdating = true;
}

void TvdCollection::EndUpdate()
{
    // Nested updates are counted, and the report comes when the count returns to zero. A surplus
    // call does not take it below zero.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
    FUpdating = false;
}

void TvdCollection::Changed(TvdCollectionItem* item)
{
    if (FUpdateCount == 0)
        Update(item);
}

// Sort properties take precedence; the sort type counts only when there are none, with 1 for
// ascending and 2 for descending by sort string.
int TvdCollection::CompareItems(int index1, int index2) const
{
    const TvdCollectionItem* item1 = GetItem(index1);
    const TvdCollectionItem* item2 = GetItem(index2);
    if (FSortProps->Count() == 0 && FSortType == 1)
        return CompareSortTexts(item1->GetSortString(), item2->GetSortString());
    if (FSortProps->Count() == 0 && FSortType == 2)
        return CompareSortTexts(item2->GetSortString(), item1->GetSortString());
    QString a, b;
    for (int i = 0; i < FSortProps->Count(); ++i) {
        const TvdSortProp* prop = FSortProps->Items(i);
        const QString text1 = item1->PropertyText(prop->PropertyName());
        const QString text2 = item2->PropertyText(prop->PropertyName());
        // A descending property puts each item's text into the other's key: for b against c the
        // keys become c and b, so b compares greater and goes last.
        const bool descending = prop->SortOrder() == vsoDescending;
        a += descending ? text2 : text1;
        b += descending ? text1 : text2;
    }
    return CompareSortTexts(a, b);
}

void TvdCollection::SetSorted(bool value)
{
    if (value == FSorted)
        return;
    FSorted = value;
    if (FSorted && FSortType != 0)
        Sort();
}

void TvdCollection::SetSortType(int value)
{
    if (value == FSortType)
        return;
    FSortType = value;
    if (FSorted && FSortType != 0)
        Sort();
}

// Without a data action success keeps the caller's value, so callers have to initialise it.
void TvdCollection::DoDataAction(TvdPersistent* sender, TvdDataActionVerb verb, bool& success)
{
    if (FDataAction)
        FDataAction->DataAction(sender, verb, success);
}

void TvdCollection::PostDeletions()
{
    DoDataAction(this, davCollectionDeleted, DataActionSuccess);
}

void TvdCollection::PostChanges()
{
    DoDataAction(this, davCollectionChanged, DataActionSuccess);
}

void TvdCollection::ExecuteEditor()
{
    if (FEditor)
        FEditor->ShowModal();
}

void TvdCollection::FreeEditor()
{
    FEditor.reset();
}

void TvdCollection::InvalidateOwner()
{
    if (FRepaintOwner)
        FRepaintOwner();
}

// With no editor attached the edit counts as accepted.
bool TvdCollection::ShowEditor()
{
    return FEditor ? FEditor->ShowModal() : true;
}

void TvdCollection::Sort()
{
    if (FItems.empty())
        return;
    // Without any order the items stay as they are.
    if (FSortProps->Count() > 0 || FSortType != 0)
        QuickSortWith([this](int a, int b) { return CompareItems(a, b); });
}

void TvdCollection::QuickSortWith(const std::function<int(int, int)>& compare)
{
    if (Count() > 0)
        QuickSort(0, Count() - 1, compare);
}

// The comparison gets positions, which lets callers sort by other rules through QuickSortWith. It
// reads the live list, so positions must be valid throughout.
void TvdCollection::QuickSort(int left, int right, const std::function<int(int, int)>& compare)
{
    int i;
    do {
        i = left;
        int j = right;
        int p = (left + right) >> 1;
        do {
            while (compare(i, p) < 0)
                ++i;
            while (compare(j, p) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    Exchange(i, j);
                // The pivot is known by its slot and has to follow the swap. For 3, 1, 2 the pivot
                // is slot 1; swapping slots 0 and 1 gives 1, 3, 2 and moves p to 0.
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        // Only the left part recurses; the outer loop carries on with the right.
        if (left < j)
            QuickSort(left, j, compare);
        left = i;
    } while (i < right);
}

// Accepts a null collection and returns what it was given, so the call can be chained.
TvdCollection* TvdCollection::SetDataAction(TvdCollection* collection, TvdDataAction* dataAction)
{
    if (collection)
        collection->FDataAction = dataAction;
    return collection;
}

bool TvdCollection::IsDataLoading() const
{
    return FDataAction && FDataAction->Loading();
}
