/*
 * Rows live in vectors of unique pointers, and erasing a row from its vector destroys it together
 * with its children. A row keeps no index of its own: its place is found by address each time, so
 * it stays right after other rows move or go. Folder rows look in their parent's children, list
 * rows in the vector they point to as their level.
 */
#include "FakeRows.h"

#include <algorithm>

namespace {
template <typename Row> int IndexIn(const std::vector<std::unique_ptr<Row>>& list, const Row* row)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == row)
            return int(i);
    return -1;
}
} // namespace

int TFakeFolderRow::Position() const { return Parent ? IndexIn(Parent->Children, this) : 0; }

void TFakeFolderRow::MoveTo(int position)
{
    if (!Parent)
        return;
    auto& list = Parent->Children;
    const int at = IndexIn(list, this);
    // Taking the pointer out first leaves a null slot, so the erase below does not destroy the
    // row.
    auto self = std::move(list[at]);
    list.erase(list.begin() + at);
    // The position counts after the removal: moving A to 1 in A B C gives B A C. A position past
    // the end puts the row last.
    list.insert(list.begin() + std::min<size_t>(size_t(position), list.size()), std::move(self));
}

void TFakeFolderRow::Delete()
{
    if (!Parent)
        return;
    auto& list = Parent->Children;
    list.erase(list.begin() + IndexIn(list, this));
}

IMessageListRow* TFakeListRow::NextRow() const
{
    if (!Children.empty() && Expanded)
        return Children.front().get();
    // With no open children, the next row is the following sibling, or that of the nearest
    // ancestor that has one.
    for (const TFakeListRow* row = this; row; row = row->Parent) {
        const int at = IndexIn(*row->Level, row);
        if (at + 1 < int(row->Level->size()))
            return (*row->Level)[size_t(at + 1)].get();
    }
    return nullptr;
}

void TFakeListRow::MoveChildrenUp()
{
    int at = IndexIn(*Level, this);
    // The children land right behind this row in their old order: from a row at 2, two children go
    // to 3 and 4. Their links change before the pointer is moved away.
    for (auto& child : Children) {
        child->Parent = Parent;
        child->Level = Level;
        Level->insert(Level->begin() + ++at, std::move(child));
    }
    Children.clear();
}

void TFakeListRow::Delete()
{
    // The entry may point to another row by now, so its link is cleared only if it still means
    // this one.
    if (Entry && Entry->Node == static_cast<IMessageListRow*>(this))
        Entry->Node = nullptr;
    // This destroys the row itself; no member may be touched afterwards.
    Level->erase(Level->begin() + IndexIn(*Level, this));
}
