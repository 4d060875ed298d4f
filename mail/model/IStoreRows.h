// The rows of the two trees the store keeps up to date: the folder tree (and
// the tab tree that mirrors it) and the message list. The windows implement
// them; the store only says what a row shows and where it goes.
#pragma once
#include <QString>

class TIndexItem;
class TtwMailbox;
class TtwMailboxesCollection;

// What a folder-tree row shows; colour names are the skin's (TagBack, ...).
struct TFolderRowLook {
    QString Caption;          // rich text when the tree shows HTML captions
    bool Bold = false;
    bool Enabled = true;
    QString BackColour;       // empty: the tree's own
    QString TextColour;
    QString FontName;
    int FontSize = 0;
    bool SetColumns = false;  // the two count columns below apply
    QString TotalColumn;      // column 0
    QString UnreadColumn;     // column 1
};

class IFolderTreeRow {
public:
    virtual ~IFolderTreeRow() = default;

    // The mailbox or group the row stands for; none for other rows.
    virtual TtwMailbox* Mailbox() const = 0;
    virtual void SetMailbox(TtwMailbox* mailbox) = 0;
    virtual TtwMailboxesCollection* Group() const = 0;

    virtual IFolderTreeRow* ParentRow() const = 0;
    virtual int ChildCount() const = 0;
    virtual IFolderTreeRow* ChildRow(int index) const = 0;
    virtual IFolderTreeRow* AddChildRow() = 0;
    // Position among its siblings, and a move to another one.
    virtual int Position() const = 0;
    virtual void MoveTo(int position) = 0;
    // Removes the row and everything below it.
    virtual void Delete() = 0;

    virtual bool IsExpanded() const = 0;
    virtual void SetExpanded(bool expanded) = 0;
    virtual bool ShowsHtml() const = 0;

    virtual void SetLook(const TFolderRowLook& look) = 0;
    virtual int ImageIndex() const = 0;
    virtual void SetImageIndex(int index) = 0;
    virtual void Repaint() = 0;
};

class IMessageListRow {
public:
    virtual ~IMessageListRow() = default;

    virtual TIndexItem* Item() const = 0;
    virtual bool IsSelected() const = 0;
    virtual bool IsHidden() const = 0;
    virtual bool IsExpanded() const = 0;
    virtual IMessageListRow* ParentRow() const = 0;
    virtual int ChildCount() const = 0;
    virtual IMessageListRow* ChildRow(int index) const = 0;
    // The row shown below this one, or none.
    virtual IMessageListRow* NextRow() const = 0;
    // Puts the child rows in the row's own level at its position.
    virtual void MoveChildrenUp() = 0;
    // Removes the row and everything below it.
    virtual void Delete() = 0;
};
