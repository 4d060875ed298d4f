// The message list as the frame's quick search and the e-mail console reach
// it (shell's IMessageListView): the frame's switches become the list's view
// switches, and an entry is shown by selecting it and opening the preview.
#pragma once
#include "shell/IMessageListView.h"

class TFrmIndex;

class TListView final : public IMessageListView {
public:
    explicit TListView(TFrmIndex& list) : FList(list) {}

    void FilterView(const TViewSwitches& switches) override;
    void ChooseAccounts(const QStringList& accounts) override;
    bool IsFocusEnabled(const TViewSwitches& switches) const override;
    int RefreshInterval() const override;
    bool ContainsItem(const TIndexItem* item) const override;
    void ShowItem(TIndexItem* item) override;

private:
    TFrmIndex& FList;
};
