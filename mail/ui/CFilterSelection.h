// A filter list run by hand over the message list's selection: "Run on
// Selected" of the filter manager, the junk window's "Apply and Test" and the
// eight "Filter Selected" menu items. The selection is the controller's list.
#pragma once
#include "shell/IFilterSelection.h"

#include <functional>

class TFrmIndex;
class TMailController;

class TFilterSelection final : public IFilterSelection {
public:
    explicit TFilterSelection(TMailController& controller);
    // A run that ended in an error leaves nothing locked or suspended.
    ~TFilterSelection() override;
    TFilterSelection(const TFilterSelection&) = delete;
    TFilterSelection& operator=(const TFilterSelection&) = delete;

    QList<TIndexItem*> SelectedItems() override;
    std::unique_ptr<TmsMessage> LoadMessage(TIndexItem* item) override;
    TtwAccount* AccountOf(TIndexItem* item) override;
    void DeleteItem(TIndexItem* item) override;
    void RefreshItem(TIndexItem* item, TmsMessage& message) override;
    void LockUI(bool locked) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void SetStatusText(const QString& text) override;
    void ShowReport(const QString& text, bool warning) override;
    void SelectAfterRun(TIndexItem* kept) override;

private:
    TMailController& FController;
    bool FLocked = false;
    int FUpdates = 0;
};

// Runs over the shown list's selection; without a list nothing runs. An
// error of the run ends it with a message instead of leaving through the
// event loop.
void RunOnShownSelection(const std::function<void(IFilterSelection&)>& run);
