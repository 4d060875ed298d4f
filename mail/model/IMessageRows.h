// The message list's rows as the entry walks see them. A row is the list's
// own handle, kept in TIndexItem::Node; the list that shows the entries
// implements this, so the walks run without any window.
#pragma once

class TIndexItem;

class IMessageRows {
public:
    virtual ~IMessageRows() = default;
    // The entry a row shows; none for a row without one.
    virtual TIndexItem* ItemOfRow(const void* row) const = 0;
    // Not filtered out; a row inside a collapsed thread is still visible.
    virtual bool IsRowVisible(const void* row) const = 0;
    virtual bool IsRowSelected(const void* row) const = 0;
    virtual void SetRowSelected(void* row, bool selected) = 0;
    virtual bool IsRowExpanded(const void* row) const = 0;
    // None for a row at the top level.
    virtual void* ParentRow(const void* row) const = 0;
    // The row after this one in list order, entering collapsed rows too;
    // none after the last.
    virtual void* NextRow(const void* row) const = 0;
};
