// The filter manager's tree as the lists fill it: one item per rule with its
// columns. The filter windows implement it; the lists never need one.
#pragma once
#include <QStringList>

class TtwFilter;

class IFilterTreeItem {
public:
    virtual ~IFilterTreeItem() = default;
    // Field, value, "if found"/"if not found", action, argument, account.
    virtual void SetColumns(const QStringList& columns) = 0;
    virtual void SetRule(TtwFilter* rule) = 0;
};

// The open filter manager's trees, one per list kind 0 to 7.
class IFilterTrees {
public:
    virtual ~IFilterTrees() = default;
    // A new item at the top of the list's tree (at its end when it is empty).
    virtual IFilterTreeItem* InsertTopItem(int kind) = 0;
    // The lists were read again: every tree is rebuilt.
    virtual void Rebuild() = 0;
};
