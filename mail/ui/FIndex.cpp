// The message list: loading, population, rows and items, counts, brackets.
#include "mail/ui/FIndex.h"

#include "foundation/CTranslate.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/CListItems.h"
#include "mail/ui/IMessageListHost.h"
#include "shell/CMainSettings.h"
#include "shell/IMailSettings.h"
#include "shell/CViewSwitches.h"
#include "shell/IClock.h"

#include <QSet>
#include <algorithm>

// A null host is replaced by FQuietHost and a null clock by SystemClock(), so the methods below
// use FHost and FClock without testing them. FModel is built from *this before the body runs, when
// the column widths, order and sort settings are not yet in place.
TFrmIndex::TFrmIndex(IMailSettings& settings, IMessageListHost* host, const IClock* clock)
    : FSettingsOwner(settings), FSettings(settings.Settings()), FHost(host), FQuietHost(std::make_unique<TQuietListHost>()),
      FClock(clock ? clock : &SystemClock()), FModel(std::make_unique<TIndexModel>(*this))
{
    if (!FHost)
        FHost = FQuietHost.get();
    for (int n = 0; n < kListColumnCount; ++n)
        FColumns.Section(n).Width = FSettings.Position.Col[size_t(n)];
    SetColumnNames();
    InitColumnNames();
    FColumns.ApplyOrder(FSettings.Program.ColOrder_v3);
    SortColumn = FSettings.Program.Sort;
    SortColumn2 = FSettings.Program.Sort2;
    SortAscending = FSettings.Program.SortDir;
    Threaded = FSettings.Program.ThreadMessages;
}

// The entries hold handles to rows that go with this list, so the handles are cleared first. Every
// entry still in ItemList must be alive here; OnItemFree is what takes out the ones that die
// earlier.
TFrmIndex::~TFrmIndex()
{
    for (TIndexItem* item : std::as_const(ItemList))
        item->Node = nullptr;
}

// The host must outlive its use here or be replaced with null, which brings back the quiet host.
void TFrmIndex::SetHost(IMessageListHost* host) { FHost = host ? host : FQuietHost.get(); }

// --- brackets ---

void TFrmIndex::LockRows() { ++FRowLock; }

// Only sets a flag; the model hears of it when the outermost UnlockRows runs. Callers therefore
// set it inside a LockRows bracket.
void TFrmIndex::RowStatesChanged() { FStatesChanged = true; }

// Brackets nest and only the outermost one tells the model. After two LockRows calls the first
// unlock goes from 2 to 1 and returns, the second reaches 0 and delivers what has piled up.
void TFrmIndex::UnlockRows()
{
    // The zero test comes before the decrement, so an unmatched call cannot take the count below
    // zero.
    if (FRowLock == 0 || --FRowLock > 0)
        return;
    // The strongest change wins: a reset makes a pending relayout, state change and repaint
    // needless, and a relayout replaces the latter two. Their flags are dropped below in each
    // case.
    if (FRows.StructureChanged) {
        FRows.StructureChanged = false;
        FOrderChanged = false;
        FModel->Reset();
    } else if (FOrderChanged) {
        FOrderChanged = false;
        FModel->Relayout();
    } else {
        if (FStatesChanged)
            Q_EMIT FModel->RowStatesChanged();
        if (FRepaintDue)
            FModel->Repaint(nullptr);
    }
    FStatesChanged = false;
    FRepaintDue = false;
}

// Holds two counts: FBulkCount puts off sorting and the status bar, the row lock puts off the
// model's notices. Each call needs its own EndUpdate.
void TFrmIndex::BeginUpdate()
{
    ++FBulkCount;
    LockRows();
}

void TFrmIndex::EndUpdate()
{
    // Returning before UnlockRows matters too: an unmatched call must not release a row lock that
    // someone else holds.
    if (FBulkCount == 0)
        return;
    if (--FBulkCount == 0) {
        FHost->UpdateStatusBar();
        // Sorting happens while the row lock is still held, so the edits and the new order reach
        // the view together.
        SortIndex();
    }
    UnlockRows();
}

// --- loading ---

void TFrmIndex::ChangeMailbox(TtwMailbox* mailbox)
{
    // Set before LoadMailbox, because ShouldIndex judges each entry against CurrentMailbox. This
    // method fills ItemList but makes no rows; PopulateIndex does that. Null only drops the
    // current mailbox and leaves list and rows as they are.
    CurrentMailbox = mailbox;
    if (!mailbox)
        return;
    ProtectedShown = mailbox->Protected;
    FThreadParents.Clear();
    LoadMailbox(mailbox, true, 1);
    FHost->SetFolderCaption(mailbox->GetDisplayName());
}

// Mode 0 takes the mailbox alone, any other mode its sub-folders as well, whose entries come
// before its own. Without fill the walk only gets the sub-folders' indexes loaded.
void TFrmIndex::Collect(TtwMailbox* mailbox, bool fill, int mode)
{
    if (mode != 0 && mailbox->Children)
        for (TtwMailbox* child : std::as_const(mailbox->Children->Mailboxes)) {
            child->EnsureIndexLoaded();
            Collect(child, fill, mode);
        }
    if (!fill)
        return;
    const TIndexItems& items = mailbox->Items;
    // Finds the first entry that may not be listed; everything before it has passed the test and
    // need not be tested again.
    const auto unlisted = std::find_if_not(items.cbegin(), items.cend(), [this](const TIndexItem* item) {
        return ShouldIndex(item);
    });
    // Mostly every entry is listed: the list then shares the mailbox's instead
    // of copying it.
    if (unlisted == items.cend() && ItemList.isEmpty()) {
        ItemList = items;
        return;
    }
    // With five entries of which the third fails, the first two are appended at once and the loop
    // tests the third to the fifth. If none fails but ItemList already holds entries, this line
    // appends them all and the loop does nothing.
    ItemList.append(items.cbegin(), unlisted);
    for (auto it = unlisted; it != items.cend(); ++it)
        if (ShouldIndex(*it))
            ItemList.append(*it);
}

// Mode 0 loads the mailbox alone, 1 adds its sub-folders, 2 walks the whole tree from its
// top-level mailboxes. With fill the old list is emptied before the mode is checked, so a mode
// outside 0 to 2 leaves it empty.
void TFrmIndex::LoadMailbox(TtwMailbox* mailbox, bool fill, int mode)
{
    if (!mailbox)
        return;
    if (fill)
        ItemList.clear();
    mailbox->EnsureIndexLoaded();
    if (mode < 0 || mode > 2)
        return;
    if (mode != 2) {
        Collect(mailbox, fill, mode);
        return;
    }
    // FLocalTree comes first, then the tree the mailbox belongs to; with neither, the loop runs
    // over this one mailbox.
    const TtwMailboxes* top = FLocalTree ? FLocalTree : TopLevelOf(mailbox);
    for (TtwMailbox* m : top ? top->Mailboxes : QList<TtwMailbox*>{mailbox}) {
        m->EnsureIndexLoaded();
        Collect(m, fill, mode);
    }
}

const TtwMailbox* TFrmIndex::ListedMailboxOf(const TIndexItem* item) const
{
    // ShouldIndex asks this for each entry, and most often the owner is the current mailbox, which
    // one pointer comparison settles. The cast makes both sides pointers to the same base class.
    if (item && CurrentMailbox && item->Mailbox == static_cast<const IIndexOwner*>(CurrentMailbox))
        return CurrentMailbox;
    return MailboxOf(item);
}

// An entry is listed when its folder is the current one or lies inside it, the folder's protection
// allows it, and it matches the folder's filter. Collect, PopulateIndex and OnItemsAdded all
// decide by this.
bool TFrmIndex::ShouldIndex(const TIndexItem* item) const
{
    const TtwMailbox* box = ListedMailboxOf(item);
    if (!box || !CurrentMailbox)
        return false;
    if (box != CurrentMailbox && !box->IsInside(CurrentMailbox))
        return false;
    // Opening a protected folder asked the store for its sub-folders'
    // passwords; one it did not give shows nothing.
    using enum TtwMailbox::TFolderSecret;
    // A protected folder's entries show only if the current folder is protected too, both
    // passwords are known and they are equal. Seen from an unprotected parent, a protected
    // sub-folder therefore adds nothing, even when its password is known.
    if (box->Protected
        && !(CurrentMailbox->Protected && CurrentMailbox->PasswordKnown(Protection) && box->PasswordKnown(Protection)
             && CurrentMailbox->KnownPassword(Protection) == box->KnownPassword(Protection)))
        return false;
    // No terms means no filter.
    return FolderFilterTerms.isEmpty() || FindFocusText(const_cast<TIndexItem*>(item), &FolderFilterTerms) != 0;
}

// Builds the rows anew from ItemList, which stays as it is. Call it after the list is loaded;
// without a current mailbox it does nothing.
void TFrmIndex::PopulateIndex()
{
    if (!CurrentMailbox)
        return;
    FolderFilterTerms.clear();
    GenerateFocusTerms(CurrentMailbox->FilterText, FolderFilterTerms);
    // The focus terms of the box as it is now, so the rows to thread are the
    // ones the filter leaves (Clear emptied the terms).
    FocusTerms.clear();
    if (FocusTextActive())
        GenerateFocusTerms(View.FocusText, FocusTerms);
    // The old rows are about to go, so each entry takes over its row's selected flag and lets go
    // of its handle. RestoreSelectedStates can put the flags back on the new rows.
    for (TIndexItem* item : std::as_const(ItemList)) {
        if (const TIndexRow* row = RowOfItem(item))
            item->Selected = row->Selected;
        item->Node = nullptr;
    }
    // AddItemToIndex counts the top rows again from zero.
    ThreadCount = 0;
    FKeysValid = false;
    if (CurrentMailbox->ListTree != this) {
        CurrentMailbox->ListTree = this;
        CurrentMailbox->RefreshNode();
    }
    LockRows();
    FRows.Clear();
    FRows.Reserve(size_t(ItemList.size()));
    // While the lookup is invalid, AddItemToIndex does not add to it row by row.
    FLookup.Invalidate();
    for (TIndexItem* item : std::as_const(ItemList)) {
        if (item->Deleted)
            continue;
        item->Hidden = !IsFocused(item);
        // ShouldIndex is asked again because the filter terms were generated above, after the
        // entries had been collected.
        if (!item->Hidden && ShouldIndex(item))
            AddItemToIndex(item, nullptr, false, false);
    }
    if (Threaded) {
        ThreadRows();
        ExpandAncestorsOfUnread();
    }
    RefreshInterval = RefreshIntervalForItems(ItemList.size());
    FHost->SetRefreshInterval(RefreshInterval);
    FilterView(false);
    UnlockRows();
}

// Without a row it makes one, under its thread's parent if asked to; with a row it only ties that
// row to the entry again. The lock keeps the view from seeing a row whose Data and Node are not
// yet set.
TIndexRow* TFrmIndex::AddItemToIndex(TIndexItem* item, TIndexRow* row, bool atTop, bool thread)
{
    if (!item)
        return nullptr;
    LockRows();
    TIndexRow* parent = thread && Threaded ? ThreadItem(item) : nullptr;
    // Only a new row without a parent starts a thread; a row passed in was counted when it was
    // made.
    if (!parent && !row)
        ++ThreadCount;
    if (!row) {
        row = FRows.Add(item, parent, atTop && FSettings.Program.AddToTop && !FRows.Empty());
        row->Expanded = false;
        if (FLookup.Valid())
            FLookup.Add(row);
    }
    row->Data = item;
    item->Node = RowHandle(row);
    const bool hidden = !IsFocused(item);
    // Hiding or showing a row changes which rows the view has, so it counts as a structure change.
    // An unchanged flag causes no reset.
    if (row->Hidden != hidden) {
        row->Hidden = hidden;
        FRows.StructureChanged = true;
    }
    UnlockRows();
    return row;
}

void TFrmIndex::OnItemAdded(TtwMailbox*, TIndexItem* item)
{
    OnItemsAdded({item});
}

// Many entries (a search's links) sort once and reach the view as one change.
void TFrmIndex::OnItemsAdded(const QList<TIndexItem*>& items)
{
    LockRows();
    // One entry (a message arriving) is looked up in the list as it is; only a
    // batch pays for a set of the whole list.
    const bool batch = items.size() > 1;
    QSet<const TIndexItem*> listed;
    bool added = false;
    for (TIndexItem* item : items) {
        if (!ShouldIndex(item))
            continue;
        // The set is built at the first entry that belongs here, so a batch meant for other
        // folders costs nothing. Later additions are inserted by hand, so an entry that comes
        // twice in the batch is appended once.
        if (batch && !added)
            listed = QSet<const TIndexItem*>(ItemList.cbegin(), ItemList.cend());
        added = true;
        FKeysValid = false;
        if (!(batch ? listed.contains(item) : ContainsItem(item))) {
            ItemList.append(item);
            if (batch)
                listed.insert(item);
        }
        ShowAddedItem(item);
    }
    // In a bulk update EndUpdate sorts and updates the status bar once at the end, so both are
    // left to it.
    if (added && !BulkUpdate())
        SortIndex();
    UnlockRows();
    if (added && !BulkUpdate())
        FHost->UpdateStatusBar();
}

void TFrmIndex::ShowAddedItem(TIndexItem* item)
{
    TIndexRow* row = AddItemToIndex(item, RowOfItem(item), !FSettings.Program.PersistentSorting, true);
    // Opens the parents above the new row so that it can be seen. A hidden row does not open its
    // parent, but the walk goes on, and a visible parent still opens the one above it.
    for (TIndexRow *child = row, *p = row->UpperRow(); p; child = p, p = p->UpperRow())
        if (!child->Hidden && !p->Expanded)
            p->Expanded = true;
    if (item == FHost->AwaitedItem()) {
        FHost->ClearAwaitedItem();
        FHost->OpenSelectedInPreview(true);
    }
}

// Drops the rows but keeps ItemList. The handles are cleared first, since they point to rows that
// FRows.Clear removes.
void TFrmIndex::ClearItems()
{
    LockRows();
    for (TIndexItem* item : std::as_const(ItemList))
        item->Node = nullptr;
    FRows.Clear();
    FLookup.Invalidate();
    UnlockRows();
}

void TFrmIndex::Clear()
{
    ThreadCount = 0;
    ProtectedShown = false;
    // Must come before ItemList.clear(): it walks that list to clear the handles, and entries no
    // longer listed would keep theirs to rows that are gone.
    ClearItems();
    ItemList.clear();
    FThreadParents.Clear();
    FKeysValid = false;
    CurrentMailbox = nullptr;
    FocusTerms.clear();
    FolderFilterTerms.clear();
    ControlEnabled = true;
    Unavailable = false;
}

// Writes back what the mailbox should remember and then empties the list. Clear comes last because
// it drops the rows and CurrentMailbox, from which selection and columns are still read here.
void TFrmIndex::Unload()
{
    TtwMailbox* mailbox = CurrentMailbox;
    if (!mailbox)
        return;
    GetFirstSelected(true);
    if (!mailbox->IndexSaved)
        mailbox->SaveIndex();
    mailbox->LastAccess = FClock->Now();
    mailbox->ListTree = nullptr;
    const TIndexRow* selected = FirstSelectedRow();
    const TIndexItem* item = selected ? selected->Data : nullptr;
    // Only an entry of this very mailbox is remembered, not one shown from a sub-folder.
    // ScrollLastIntoView returns to it when the mailbox is opened again.
    mailbox->RememberedItem = item && MailboxOf(item) == mailbox ? const_cast<TIndexItem*>(item) : nullptr;
    mailbox->DetachListNodes(true, false);
    mailbox->RefreshNode();
    if (mailbox->GetSettingsOwner()->IndexNarrowCustom && PaneSize > 0)
        mailbox->SetIndexSize(PaneSize);
    SaveColumnData(mailbox->GetCustomColumns(), false);
    Clear();
}

void TFrmIndex::MailboxUnavailable()
{
    // Clear resets ControlEnabled and Unavailable, so both are set after it. The single row added
    // below has no entry: code that walks the rows must expect a null Data.
    Clear();
    LockRows();
    FRows.Add(nullptr, nullptr, false);
    ControlEnabled = false;
    Unavailable = true;
    UnlockRows();
}

// --- rows and items ---

void TFrmIndex::RemoveRow(TIndexRow* row)
{
    LockRows();
    // The replies stay in the list, in the removed row's place.
    row->MoveChildrenUp();
    FRows.Remove(row);
    // The lookup could still lead to the removed row, so it is dropped. The entry itself stays in
    // ItemList; OnItemFree removes it there.
    FLookup.Invalidate();
    FKeysValid = false;
    UnlockRows();
}

// Inside the update bracket many edits make one repaint, not one each.
void TFrmIndex::RepaintRow(const TIndexRow* row)
{
    // Under a lock the row is not noted: the outermost UnlockRows repaints the whole list.
    if (FRowLock > 0)
        FRepaintDue = true;
    else
        FModel->Repaint(row);
}

void TFrmIndex::UpdateIndexItem(TIndexItem* item)
{
    if (!item)
        return;
    TIndexRow* row = RowOfItem(item);
    if (!row) {
        TtwMailbox* box = MailboxOf(item);
        // The changed entry has no row and lives in another mailbox, but the current one may hold
        // a matching entry, which is updated instead. The test against item itself keeps the call
        // from repeating endlessly.
        if (CurrentMailbox && box != CurrentMailbox)
            if (TIndexItem* same = CurrentMailbox->FindMatchingItem(*item, false); same && same != item)
                UpdateIndexItem(same);
        return;
    }
    if (item->Deleted)
        RemoveRow(row);
    else
        RepaintRow(row);
}

// For a link this gives the entry it points to, not the link. A row without an entry gives null.
TIndexItem* TFrmIndex::GetIndexItem(const TIndexRow* row) const
{
    if (!row || !row->Data)
        return nullptr;
    TIndexItem* linked = row->Data->LinkedItem();
    return linked ? linked : row->Data;
}

TIndexRow* TFrmIndex::GetTreeItem(const TIndexItem* item) const
{
    if (!item)
        return nullptr;
    if (TIndexRow* row = RowOfItem(item))
        return row;
    if (CurrentMailbox && MailboxOf(item) != CurrentMailbox)
        return RowOfItem(CurrentMailbox->FindMatchingItem(*item, false));
    return nullptr;
}

// The focused row is preferred when it is selected; otherwise the first selected row from the top
// counts, even a hidden one.
TIndexRow* TFrmIndex::FirstSelectedRow() const
{
    if (FRows.Focused && FRows.Focused->Selected)
        return FRows.Focused;
    for (TIndexRow* r = FRows.First(); r; r = FRows.Next(r))
        if (r->Selected)
            return r;
    return nullptr;
}

TIndexRow* TFrmIndex::GetSelectedTreeItem() const
{
    if (!CurrentMailbox || FRows.Empty())
        return nullptr;
    TIndexRow* const selected = FirstSelectedRow();
    TIndexRow* row = selected ? selected : FRows.Focused;
    if (TIndexRows::IsShown(row))
        return row;
    // The walk above met every row: when none was selected, no entry's row is.
    if (!selected)
        return nullptr;
    // A row is selected but not shown. The first entry in ItemList order with a selected row gets
    // one more try, as that order can differ from the rows'; if its row is not shown either, the
    // answer is null.
    row = nullptr;
    for (const TIndexItem* item : std::as_const(ItemList))
        if (TIndexRow* r = RowOfItem(item); r && r->Selected) {
            row = r;
            break;
        }
    return TIndexRows::IsShown(row) ? row : nullptr;
}

TIndexItem* TFrmIndex::GetSelected() const { return GetIndexItem(GetSelectedTreeItem()); }

// Expands the parents only, not the row itself.
void TFrmIndex::Reveal(TIndexRow* row)
{
    for (TIndexRow* p = row ? row->UpperRow() : nullptr; p; p = p->UpperRow())
        p->Expanded = true;
}

// Null clears both the selection and the focus.
void TFrmIndex::SelectOnly(TIndexRow* row)
{
    LockRows();
    RowStatesChanged();
    FRows.ForEach([](TIndexRow* r) { r->Selected = false; });
    if (row) {
        row->Selected = true;
        Reveal(row);
    }
    FRows.Focused = row;
    UnlockRows();
}

void TFrmIndex::SelectForDisplay(TIndexRow* row, bool open)
{
    if (!row)
        return;
    FHost->NoteMessagePaneZoomed();
    // The host is told, and the row selected, before the message is displayed.
    SelectOnly(row);
    FHost->DisplayOrEditMessage(row->Data, !open, open);
}

void TFrmIndex::IndexTreeDblClick(TIndexRow* row, int column)
{
    // A double click in the mark column opens nothing, nor does one on a row without an entry.
    if (row && row->Data && column != lcMark)
        FHost->DisplayOrEditMessage(row->Data, false, true);
}

void TFrmIndex::IndexTreeStartDrag()
{
    FHost->UpdateStatusMessage(6, SorlaTr("Move message, hold CTRL to copy"));
}

void TFrmIndex::IndexTreeEndDrag()
{
    FHost->UpdateStatusMessage(6, QString());
}

// Returns the first entry whose row is selected and not hidden. Otherwise it selects the last row
// and still returns null, so a caller that needs the entry has to ask again.
TIndexItem* TFrmIndex::EnsureOneSelected()
{
    for (TIndexItem* item : std::as_const(ItemList))
        if (const TIndexRow* r = RowOfItem(item); r && r->Selected && !r->Hidden)
            return item;
    TIndexRow* last = GetLastTreeItem();
    if (last)
        SelectOnly(last);
    return nullptr;
}

// Focuses the first selected row in ItemList order and leaves other selected rows selected. With
// none selected, only the focus moves, to the end where new entries appear.
void TFrmIndex::ScrollSelectedIntoView()
{
    LockRows();
    RowStatesChanged();
    TIndexRow* row = nullptr;
    for (const TIndexItem* item : std::as_const(ItemList))
        if (TIndexRow* r = RowOfItem(item); r && r->Selected) {
            row = r;
            break;
        }
    if (row) {
        Reveal(row);
        row->Selected = true;
        FRows.Focused = row;
    } else {
        FRows.Focused = FSettings.Program.AddToTop ? GetFirstVisibleTreeItem() : GetLastVisibleTreeItem();
    }
    UnlockRows();
}

void TFrmIndex::ScrollLastIntoView(bool select)
{
    // The entry Unload remembered comes first, as long as it has a row now.
    TIndexRow* row = CurrentMailbox ? RowOfItem(CurrentMailbox->RememberedItem) : nullptr;
    if (!row)
        row = GetLastTreeItem();
    if (!row)
        return;
    if (select) {
        SelectOnly(row);
        return;
    }
    // Without select only the focus moves; the selection stays as it was.
    LockRows();
    RowStatesChanged();
    Reveal(row);
    FRows.Focused = row;
    UnlockRows();
}

TIndexRow* TFrmIndex::GetLastTreeItem() const
{
    if (FRows.Empty())
        return nullptr;
    // Last means the end where new entries go: the top row when AddToTop is set, else the bottom
    // one.
    return FSettings.Program.AddToTop ? GetFirstVisibleTreeItem() : GetLastVisibleTreeItem();
}

TIndexRow* TFrmIndex::GetFirstVisibleTreeItem() const
{
    TIndexRow* row = FRows.First();
    while (row && !TIndexRows::IsShown(row))
        row = FRows.Next(row);
    return row;
}

TIndexRow* TFrmIndex::GetLastVisibleTreeItem() const
{
    TIndexRow* row = FRows.Last();
    while (row && !TIndexRows::IsShown(row))
        row = FRows.Previous(row);
    return row;
}

// Finds the listed entry a copy was made from by message number, offset, length and thread key, as
// the pointers differ. The key is worked out once before the loop and compared only when the
// numbers agree.
TIndexItem* TFrmIndex::GetOriginalItem(const TIndexItem* copy) const
{
    if (!copy)
        return nullptr;
    const QString key = copy->GetThreadKey();
    for (TIndexItem* item : std::as_const(ItemList))
        if (item->MsgNo == copy->MsgNo && item->Offset == copy->Offset && item->Length == copy->Length
            && item->HasThreadKey(key))
            return item;
    return nullptr;
}

bool TFrmIndex::ContainsItem(const TIndexItem* item) const
{
    return item && ItemList.contains(const_cast<TIndexItem*>(item));
}

// Goes with RestoreSelectedStates, around work that replaces the rows. A hidden row, or none, is
// saved as not selected.
void TFrmIndex::SaveSelectedStates()
{
    for (TIndexItem* item : std::as_const(ItemList)) {
        const TIndexRow* row = RowOfItem(item);
        item->Selected = row && row->Selected && !row->Hidden;
    }
}

void TFrmIndex::RestoreSelectedStates()
{
    BeginUpdate();
    RowStatesChanged();
    // The flag moves from entry to row and is cleared on the entry, so a second call without a new
    // save would deselect everything.
    FRows.ForEach([](TIndexRow* r) {
        r->Selected = r->Data && r->Data->Selected;
        if (r->Data)
            r->Data->Selected = false;
    });
    EndUpdate();
}

void TFrmIndex::UpdateSelectedStatus()
{
    LockRows();
    RowStatesChanged();
    ItemList.SyncRowSelection(FRows);
    UnlockRows();
}

// --- counts and walks ---

int TFrmIndex::IndexedCount() const { return ItemList.CountLive(); }
// Counts rows, while IndexedCount counts entries: the empty row of MailboxUnavailable is included
// here.
int TFrmIndex::TotalCount() const { return FRows.Count(); }
int TFrmIndex::VisibleCount() const { return ItemList.CountVisible(FRows); }
int TFrmIndex::SelectedCount() const { return ItemList.CountSelected(FRows); }
TIndexItem* TFrmIndex::GetFirstUndeleted() const { return ItemList.FirstLive(); }
TIndexItem* TFrmIndex::GetNextUndeleted(const TIndexItem* item) const { return ItemList.NextLive(item); }

TIndexItem* TFrmIndex::GetFirstSelected(bool includeHiddenChildren)
{
    return ItemList.FirstSelected(FRows, includeHiddenChildren);
}

// Gets no rows, so it can go only by the entries themselves; a walk starts with GetFirstSelected,
// which is given them.
TIndexItem* TFrmIndex::GetNextSelected(const TIndexItem* item) const { return ItemList.NextSelected(item); }

TIndexItem* TFrmIndex::GetFirstSelectedAlt(bool includeHiddenChildren)
{
    return ItemList.FirstSelectedForScript(FRows, includeHiddenChildren);
}

TIndexItem* TFrmIndex::GetNextSelectedAlt(const TIndexItem* item) const
{
    return ItemList.NextSelectedForScript(item);
}

TIndexItem* TFrmIndex::GetNextVisibleUnread(const TIndexItem* item) const
{
    return ItemList.NextVisibleUnread(FRows, item);
}

// Collects the walk into a list of its own, so a caller can change the selection while going
// through it.
QList<TIndexItem*> TFrmIndex::SelectedItems()
{
    QList<TIndexItem*> items;
    for (TIndexItem* i = GetFirstSelected(true); i; i = GetNextSelected(i))
        items.append(i);
    return items;
}

// --- other services ---

void TFrmIndex::SaveIndex()
{
    // Keeps a mailbox from being saved once per entry if SaveIndex leaves IndexSaved false.
    QSet<TtwMailbox*> saved;
    for (const TIndexItem* item : std::as_const(ItemList))
        if (TtwMailbox* box = MailboxOf(item); box && !box->IndexSaved && !saved.contains(box)) {
            saved.insert(box);
            box->SaveIndex();
        }
}

void TFrmIndex::UpdateMailboxShortcut()
{
    if (CurrentMailbox)
        CurrentMailbox->RefreshNode();
}

QString TFrmIndex::GetMailboxFile() const { return CurrentMailbox ? CurrentMailbox->GetPath(false) : QString(); }

// --- the store's notices ---

void TFrmIndex::ItemAdded(TtwMailbox* mailbox, TIndexItem* item)
{
    if (CurrentMailbox && item)
        OnItemAdded(mailbox, item);
}

void TFrmIndex::ItemsAdded(TtwMailbox*, const QList<TIndexItem*>& items)
{
    if (CurrentMailbox)
        OnItemsAdded(items);
}

// Only a shown row follows: a bulk edit elsewhere costs no search here.
void TFrmIndex::ItemChanged(TtwMailbox*, TIndexItem* item)
{
    if (item && RowOfItem(item))
        UpdateIndexItem(item);
}

void TFrmIndex::OnItemFree(TtwMailbox*, TIndexItem* item)
{
    if (!item)
        return;
    // The store may have taken rows out itself: the model follows here.
    LockRows();
    FThreadParents.Forget(item);
    if (TIndexRow* row = RowOfItem(item))
        RemoveRow(row);
    // Asks for the place only, not ShouldIndex: filter or password may refuse the entry by now
    // although it is still listed, and ItemList would keep a pointer to a freed entry. For entries
    // from elsewhere the search is spared.
    if (CurrentMailbox && (item->Mailbox == CurrentMailbox || ShouldIndexPlace(item)))
        ItemList.removeOne(item);
    UnlockRows();
}

// Puts the new entry in the old one's place in the list and on its row, so position, selection and
// expansion stay. The old entry loses its handle, or two entries would claim one row.
void TFrmIndex::MailboxItemExpired(TIndexItem* oldEntry, TIndexItem* newEntry)
{
    if (!oldEntry || !newEntry)
        return;
    const qsizetype at = ItemList.indexOf(oldEntry);
    if (at < 0)
        return;
    ItemList[at] = newEntry;
    FThreadParents.Forget(oldEntry);
    if (TIndexRow* row = RowOfItem(oldEntry)) {
        row->Data = newEntry;
        newEntry->Node = RowHandle(row);
        oldEntry->Node = nullptr;
        FLookup.Invalidate();
    }
}

void TFrmIndex::ClearMessageListOf(TtwMailbox* mailbox)
{
    if (mailbox && mailbox == CurrentMailbox)
        Clear();
}

void TFrmIndex::RepaintMessageList(TtwMailbox* mailbox)
{
    if (mailbox && mailbox == CurrentMailbox)
        RepaintRow(nullptr);
}

// The folder test of ShouldIndex alone, without protection and filter.
bool TFrmIndex::ShouldIndexPlace(const TIndexItem* item) const
{
    const TtwMailbox* box = MailboxOf(item);
    return box && CurrentMailbox && box->IsInside(CurrentMailbox);
}
