// The message list as the frame's quick search and the e-mail console reach
// it. The message list implements it and app/ binds it; unbound, nothing is
// filtered and no message is in the list.
#pragma once
#include "foundation/CScopedBinding.h"
#include "shell/CViewSwitches.h"

#include <QStringList>

class TIndexItem;

class IMessageListView {
public:
    virtual ~IMessageListView() = default;
    // Takes the frame's switches and shows only the rows they let through.
    virtual void FilterView(const TViewSwitches& switches) = 0;
    // The accounts bar's "Alone" accounts (none: every account) narrow the list.
    virtual void ChooseAccounts(const QStringList& accounts) = 0;
    // A restriction of the switches narrows the list (the sub-folders switch does not count).
    virtual bool IsFocusEnabled(const TViewSwitches& switches) const = 0;
    // The delay the list chose when it last filled itself from a folder (ms).
    virtual int RefreshInterval() const = 0;
    virtual bool ContainsItem(const TIndexItem* item) const = 0;
    // Selects, focuses and scrolls to the entry, and shows it in the preview.
    virtual void ShowItem(TIndexItem* item) = 0;
};

// None while no list is bound.
IMessageListView* MessageListView();
// Answers the binding it replaced.
IMessageListView* SetMessageListView(IMessageListView* view);
