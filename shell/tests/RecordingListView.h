// A message list that records the filters it was given; the restriction rule
// is the list's (unread, attachments, a mark or a period).
#pragma once
#include "shell/IMessageListView.h"

#include <QList>

class RecordingListView final : public IMessageListView {
public:
    QList<TViewSwitches> Filtered;
    QList<const TIndexItem*> Items;
    QList<TIndexItem*> Shown;
    int Interval = 250;
    QList<QStringList> Chosen;

    void FilterView(const TViewSwitches& switches) override { Filtered << switches; }
    void ChooseAccounts(const QStringList& accounts) override { Chosen << accounts; }
    bool IsFocusEnabled(const TViewSwitches& s) const override
    {
        return s.AllUnread || s.WithAttachments || s.Mark != 0 || s.Period != 0;
    }
    int RefreshInterval() const override { return Interval; }
    bool ContainsItem(const TIndexItem* item) const override { return Items.contains(item); }
    void ShowItem(TIndexItem* item) override { Shown << item; }
};
