// The message list's rows: a tree with one row per shown entry, nested under
// thread parents. The row and its entry point to each other (TIndexItem::Node
// holds the row as an IMessageListRow). Rows taken out stay allocated until
// the item model has let go of them (Collect), so a view never reads a freed row.
#pragma once
#include "mail/model/CIndexItem.h"
#include "mail/model/IMessageRows.h"
#include "mail/model/IStoreRows.h"

#include <memory>
#include <vector>

class TIndexRows;

class TIndexRow final : public IMessageListRow {
public:
    explicit TIndexRow(TIndexRows& owner) : FOwner(owner) {}
    // A large list makes its rows together: side by side they fill in a few
    // faults instead of a heap block each.
    static void* operator new(size_t size);
    static void operator delete(void* row);

    TIndexItem* Data = nullptr;
    TIndexRow* Parent = nullptr; // the tree's root for a top-level row
    std::vector<TIndexRow*> Children;
    int Pos = 0; // among Parent's Children
    bool Hidden = false;
    bool Selected = false;
    bool Expanded = true;
    // What the item model shows: the rows not hidden, as of its last refresh.
    std::vector<TIndexRow*> Shown;
    int ShownPos = -1;
    TIndexRow* ShownParent = nullptr;
    // Index into the sort keys while a sort runs; place among siblings while
    // the threading pass moves rows.
    int SortSlot = 0;
    int Order = 0;

    bool IsTop() const;
    // Parent, none for a top-level row.
    TIndexRow* UpperRow() const;

    // IMessageListRow
    TIndexItem* Item() const override { return Data; }
    bool IsSelected() const override { return Selected; }
    bool IsHidden() const override { return Hidden; }
    bool IsExpanded() const override { return Expanded; }
    IMessageListRow* ParentRow() const override { return UpperRow(); }
    int ChildCount() const override { return int(Children.size()); }
    IMessageListRow* ChildRow(int index) const override { return Children[size_t(index)]; }
    IMessageListRow* NextRow() const override;
    void MoveChildrenUp() override;
    void Delete() override;

private:
    TIndexRows& FOwner;
};

// The row handle kept in TIndexItem::Node.
inline void* RowHandle(TIndexRow* row) { return row ? static_cast<IMessageListRow*>(row) : nullptr; }
inline TIndexRow* RowOfHandle(const void* node)
{
    return node ? static_cast<TIndexRow*>(static_cast<IMessageListRow*>(const_cast<void*>(node))) : nullptr;
}
inline TIndexRow* RowOfItem(const TIndexItem* item) { return item ? RowOfHandle(item->Node) : nullptr; }

class TIndexRows final : public IMessageRows {
public:
    TIndexRows();
    ~TIndexRows() override;
    TIndexRows(const TIndexRows&) = delete;
    TIndexRows& operator=(const TIndexRows&) = delete;

    TIndexRow& Root() { return FRoot; }
    const TIndexRow& Root() const { return FRoot; }
    int Count() const { return FCount; }
    bool Empty() const { return FCount == 0; }

    // Room for count top-level rows, about to be added.
    void Reserve(size_t count);
    // A new row for item as the first or last child of parent (none: top level).
    TIndexRow* Add(TIndexItem* item, TIndexRow* parent, bool atTop);
    // The row and everything below it; their entries lose their rows.
    void Remove(TIndexRow* row);
    // Every row; every entry loses its row.
    void Clear();
    // Makes row the last child of parent (none: top level).
    void MoveUnder(TIndexRow* row, TIndexRow* parent);
    // ancestor lies above row (not row itself).
    static bool IsAncestor(const TIndexRow* ancestor, const TIndexRow* row);
    // The row is shown: not hidden and no row above it hidden or collapsed.
    static bool IsShown(const TIndexRow* row);

    TIndexRow* First() const;
    // Tree order, entering collapsed rows.
    TIndexRow* Next(const TIndexRow* row) const;
    TIndexRow* Last() const;
    TIndexRow* Previous(const TIndexRow* row) const;
    // Every row in tree order.
    template <class F> void ForEach(F f) const
    {
        for (TIndexRow* r = First(); r; r = Next(r))
            f(r);
    }

    // Frees the rows taken out since the last call.
    void Collect() { FRemoved.clear(); }
    // Raised by every change of which rows exist or where they are.
    bool StructureChanged = false;

    TIndexRow* Focused = nullptr;

    // IMessageRows
    TIndexItem* ItemOfRow(const void* row) const override;
    bool IsRowVisible(const void* row) const override;
    bool IsRowSelected(const void* row) const override;
    void SetRowSelected(void* row, bool selected) override;
    bool IsRowExpanded(const void* row) const override;
    void* ParentRow(const void* row) const override;
    void* NextRow(const void* row) const override;

private:
    friend class TIndexRow;
    void Detach(TIndexRow* row);
    void Renumber(TIndexRow* parent, size_t from);
    void Forget(TIndexRow* row);

    TIndexRow FRoot{*this};
    int FCount = 0;
    std::vector<std::unique_ptr<TIndexRow>> FRemoved;
};
