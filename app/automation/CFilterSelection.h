// A filter list run by hand over the message list's selection: "Run on
// Selected" of the filter manager, the junk window's "Apply and Test" and the
// eight "Filter Selected" menu items. The selection is the controller's list.
#pragma once
#include "shell/IFilterSelection.h"

class TFilterEngine;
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

// The list of that kind (0 to 7, 9 the junk test) on the shown list's
// selection; an error of the run is shown, not thrown.
void RunFiltersOnShownSelection(TFilterEngine* engine, int kind);
// One of the eight "Filter Selected" items, by its name ("Manual11" ...).
void RunFiltersFromMenu(TFilterEngine* engine, const QString& itemName);
