// Rows of a folder tree and a message list in memory, as the windows keep
// them, for the store's tests.
#pragma once
#include "mail/model/CIndexItem.h"
#include "mail/model/IStoreRows.h"

#include <QList>
#include <memory>

// A folder row owns its child rows and points back to its parent without owning it. A row without
// a parent belongs to whoever made it: it reports position 0 and ignores moves and deletion.
class TFakeFolderRow : public IFolderTreeRow {
public:
    explicit TFakeFolderRow(TFakeFolderRow* parent = nullptr) : Parent(parent) {}

    TtwMailbox* Mailbox() const override { return Box; }
    void SetMailbox(TtwMailbox* mailbox) override { Box = mailbox; }
    TtwMailboxesCollection* Group() const override { return nullptr; }
    IFolderTreeRow* ParentRow() const override { return Parent; }
    int ChildCount() const override { return int(Children.size()); }
    // The index is not checked; it must lie between 0 and ChildCount() - 1.
    IFolderTreeRow* ChildRow(int index) const override { return Children[index].get(); }
    IFolderTreeRow* AddChildRow() override
    {
        // The rows are held by pointer, so the address returned stays valid when the vector grows.
        Children.push_back(std::make_unique<TFakeFolderRow>(this));
        return Children.back().get();
    }
    int Position() const override;
    void MoveTo(int position) override;
    void Delete() override;
    bool IsExpanded() const override { return Expanded; }
    void SetExpanded(bool expanded) override { Expanded = expanded; }
    bool ShowsHtml() const override { return Html; }
    void SetLook(const TFolderRowLook& look) override
    {
        Look = look;
        // Counts every call, even one that sets the same look again, so a test can tell needless
        // updates from none.
        ++Looks;
    }
    int ImageIndex() const override { return Image; }
    void SetImageIndex(int index) override { Image = index; }
    void Repaint() override { ++Repaints; }

    TFakeFolderRow* Parent;
    std::vector<std::unique_ptr<TFakeFolderRow>> Children;
    TtwMailbox* Box = nullptr;
    bool Expanded = false;
    bool Html = true;
    TFolderRowLook Look;
    int Looks = 0;
    int Image = -1;
    int Repaints = 0;
};

// A list row lives in the vector Level points to, and its index item points back to it through
// Node. Parent and Level must always change together, as MoveChildrenUp does.
class TFakeListRow : public IMessageListRow {
public:
    TFakeListRow(TIndexItem* item, TFakeListRow* parent, std::vector<std::unique_ptr<TFakeListRow>>* level)
        : Entry(item), Parent(parent), Level(level)
    {
        // Making a row takes over the item's link, replacing the one to an earlier row. The item
        // must not be null.
        item->Node = static_cast<IMessageListRow*>(this);
    }
    TIndexItem* Item() const override { return Entry; }
    bool IsSelected() const override { return Selected; }
    bool IsHidden() const override { return Hidden; }
    bool IsExpanded() const override { return Expanded; }
    IMessageListRow* ParentRow() const override { return Parent; }
    int ChildCount() const override { return int(Children.size()); }
    IMessageListRow* ChildRow(int index) const override { return Children[index].get(); }
    IMessageListRow* NextRow() const override;
    void MoveChildrenUp() override;
    void Delete() override;

    TFakeListRow* AddChild(TIndexItem* item)
    {
        // The child gets the address of this row's own vector as its level, so its siblings can be
        // found from it.
        Children.push_back(std::make_unique<TFakeListRow>(item, this, &Children));
        return Children.back().get();
    }

    // Not owned; the item must outlive the row, since Delete reads it.
    TIndexItem* Entry;
    TFakeListRow* Parent;
    // The vector that owns this row: the parent's Children, or the list's Rows for a top-level
    // row.
    std::vector<std::unique_ptr<TFakeListRow>>* Level;
    std::vector<std::unique_ptr<TFakeListRow>> Children;
    bool Selected = false;
    // NextRow does not look at this: hidden rows are returned like others.
    bool Hidden = false;
    // Unlike folder rows, list rows start open, so NextRow goes into children without further
    // setup.
    bool Expanded = true;
};

// A message list: top-level rows in order.
class TFakeList {
public:
    TFakeListRow* Add(TIndexItem* item)
    {
        // Top-level rows keep the address of Rows, so the list must stay where it is while it has
        // rows.
        Rows.push_back(std::make_unique<TFakeListRow>(item, nullptr, &Rows));
        return Rows.back().get();
    }
    std::vector<std::unique_ptr<TFakeListRow>> Rows;
};
