/*
 * Owns the tree of message-list rows and keeps it consistent as rows are added, moved and removed.
 * An unlisted root, FRoot, holds the top rows, and each row knows its Parent and its position Pos
 * in that parent's Children. Whatever changes Children must therefore renumber the siblings behind
 * the change and set StructureChanged. Removal goes through Detach, which unlinks the row, and
 * then Forget, which clears the subtree and puts it into FRemoved.
 */
#include "mail/ui/CIndexRows.h"

#include "platform/CLargeBlocks.h"
#include "platform/CSlotPool.h"

// Rows come from a pool of slots made for TIndexRow, so the requested size is ignored.
void* TIndexRow::operator new(size_t) { return SlotPoolOf<TIndexRow>().Take(); }

void TIndexRow::operator delete(void* row) { SlotPoolOf<TIndexRow>().Give(row); }

bool TIndexRow::IsTop() const { return Parent && !Parent->Parent; }

// Top rows return null, which keeps the root from being taken for a real row.
TIndexRow* TIndexRow::UpperRow() const { return Parent && Parent->Parent ? Parent : nullptr; }

IMessageListRow* TIndexRow::NextRow() const { return FOwner.Next(this); }

void TIndexRow::MoveChildrenUp()
{
    if (!Parent || Children.empty())
        return;
    std::vector<TIndexRow*> moved;
    moved.swap(Children);
    for (TIndexRow* child : moved)
        child->Parent = Parent;
    // The children land directly behind this row in their old order. If B in {A, B, C} has
    // children x and y, the parent ends up with {A, B, x, y, C}, renumbered from B on.
    Parent->Children.insert(Parent->Children.begin() + Pos + 1, moved.begin(), moved.end());
    FOwner.Renumber(Parent, size_t(Pos));
    FOwner.StructureChanged = true;
}

void TIndexRow::Delete() { FOwner.Remove(this); }

TIndexRows::TIndexRows() { FRoot.Expanded = true; }

TIndexRows::~TIndexRows() { Clear(); }

void TIndexRows::Renumber(TIndexRow* parent, size_t from)
{
    for (size_t i = from; i < parent->Children.size(); ++i)
        parent->Children[i]->Pos = int(i);
}

TIndexRow* TIndexRows::Add(TIndexItem* item, TIndexRow* parent, bool atTop)
{
    if (!parent)
        parent = &FRoot;
    auto* row = new TIndexRow(*this);
    row->Data = item;
    row->Parent = parent;
    if (atTop) {
        parent->Children.insert(parent->Children.begin(), row);
        // Inserting in front shifts every sibling, so all are renumbered, while appending only
        // needs the new row's own position.
        Renumber(parent, 0);
    } else {
        row->Pos = int(parent->Children.size());
        parent->Children.push_back(row);
    }
    if (item)
        item->Node = RowHandle(row);
    ++FCount;
    StructureChanged = true;
    return row;
}

// Needs a row that has a parent. The count and the item link stay untouched, so MoveUnder can
// attach the row again.
void TIndexRows::Detach(TIndexRow* row)
{
    TIndexRow* parent = row->Parent;
    parent->Children.erase(parent->Children.begin() + row->Pos);
    Renumber(parent, size_t(row->Pos));
    row->Parent = nullptr;
}

void TIndexRows::Forget(TIndexRow* row)
{
    for (TIndexRow* child : row->Children)
        Forget(child);
    row->Children.clear();
    // The item's link is cleared only if it still points to this row, since Add may have linked
    // the item to a newer one.
    if (row->Data && row->Data->Node == RowHandle(row))
        row->Data->Node = nullptr;
    row->Data = nullptr;
    if (Focused == row)
        Focused = nullptr;
    --FCount;
    // The row is kept here rather than deleted, so an index that still holds its pointer finds a
    // row with null Data.
    FRemoved.emplace_back(row);
}

void TIndexRows::Remove(TIndexRow* row)
{
    // The root, and a row already taken out by an earlier call, are left alone.
    if (!row || row == &FRoot || !row->Parent)
        return;
    Detach(row);
    Forget(row);
    StructureChanged = true;
}

void TIndexRows::Reserve(size_t count) { ReserveFilled(FRoot.Children, count); }

void TIndexRows::Clear()
{
    ReserveFilled(FRemoved, FRemoved.size() + size_t(FCount));
    std::vector<TIndexRow*> top;
    top.swap(FRoot.Children);
    for (TIndexRow* row : top) {
        row->Parent = nullptr;
        Forget(row);
    }
    Focused = nullptr;
    StructureChanged = true;
}

// The new parent must not be the row itself or lie below it, or the branch would be cut off from
// the root in a loop.
void TIndexRows::MoveUnder(TIndexRow* row, TIndexRow* parent)
{
    if (!parent)
        parent = &FRoot;
    Detach(row);
    row->Parent = parent;
    row->Pos = int(parent->Children.size());
    parent->Children.push_back(row);
    StructureChanged = true;
}

bool TIndexRows::IsAncestor(const TIndexRow* ancestor, const TIndexRow* row)
{
    for (const TIndexRow* p = row ? row->UpperRow() : nullptr; p; p = p->UpperRow())
        if (p == ancestor)
            return true;
    return false;
}

bool TIndexRows::IsShown(const TIndexRow* row)
{
    if (!row || row->Hidden)
        return false;
    // Every row above must be both expanded and not hidden. This is stricter than the model's
    // Shown lists, which ignore expansion.
    for (const TIndexRow* p = row->UpperRow(); p; p = p->UpperRow())
        if (p->Hidden || !p->Expanded)
            return false;
    return true;
}

TIndexRow* TIndexRows::First() const { return FRoot.Children.empty() ? nullptr : FRoot.Children.front(); }

TIndexRow* TIndexRows::Next(const TIndexRow* row) const
{
    if (!row)
        return nullptr;
    if (!row->Children.empty())
        return row->Children.front();
    // Steps through the whole tree, hidden and collapsed rows included. With A holding a1 and a2,
    // followed by B, a2 has no next sibling, so the loop climbs to A and returns B.
    for (const TIndexRow* r = row; r && r->Parent; r = r->Parent)
        if (size_t(r->Pos + 1) < r->Parent->Children.size())
            return r->Parent->Children[size_t(r->Pos + 1)];
    return nullptr;
}

TIndexRow* TIndexRows::Last() const
{
    const TIndexRow* r = &FRoot;
    while (!r->Children.empty())
        r = r->Children.back();
    return r == &FRoot ? nullptr : const_cast<TIndexRow*>(r);
}

TIndexRow* TIndexRows::Previous(const TIndexRow* row) const
{
    if (!row || !row->Parent)
        return nullptr;
    if (row->Pos == 0)
        return row->UpperRow();
    // The mirror of Next: the row before B is the deepest last row under A, here a2, not A itself.
    const TIndexRow* r = row->Parent->Children[size_t(row->Pos - 1)];
    while (!r->Children.empty())
        r = r->Children.back();
    return const_cast<TIndexRow*>(r);
}

TIndexItem* TIndexRows::ItemOfRow(const void* row) const { return row ? RowOfHandle(row)->Data : nullptr; }

// Looks at the row's own flag only; IsShown also takes the rows above into account.
bool TIndexRows::IsRowVisible(const void* row) const { return row && !RowOfHandle(row)->Hidden; }

bool TIndexRows::IsRowSelected(const void* row) const { return row && RowOfHandle(row)->Selected; }

void TIndexRows::SetRowSelected(void* row, bool selected)
{
    if (row)
        RowOfHandle(row)->Selected = selected;
}

bool TIndexRows::IsRowExpanded(const void* row) const { return row && RowOfHandle(row)->Expanded; }

void* TIndexRows::ParentRow(const void* row) const { return row ? RowHandle(RowOfHandle(row)->UpperRow()) : nullptr; }

void* TIndexRows::NextRow(const void* row) const { return row ? RowHandle(Next(RowOfHandle(row))) : nullptr; }
