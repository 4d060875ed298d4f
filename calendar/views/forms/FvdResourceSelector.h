// The resource selector: which calendars the day view shows side by side,
// and in which order, chosen between two lists.
#pragma once
#include "calendar/views/forms/FvdBaseDialog.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdCustomDialog.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdDragManager.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QListWidget;

// Both drag interfaces are private bases, so only the form's own code can pass it on as a drag
// target or source.
class TfrmResourceSelector : public TfrmBaseDialog, private IvdDragTarget, private IvdDragSource {
public:
    explicit TfrmResourceSelector(QWidget* parent = nullptr);
    ~TfrmResourceSelector() override;
    void LoadCaptions() override;

    // The widget pointers have no initial values, so the constructor must set each one before
    // LoadCaptions or a move method uses it.
    QListWidget* lbxResources;
    QListWidget* lbxVisibleResources;
    QLabel* lblResources;
    QLabel* lblVisibleResources;
    QPushButton* btnMoveRight;
    QPushButton* btnMoveAll;
    QPushButton* btnMoveLeft;
    QPushButton* btnMoveUp1;
    QPushButton* btnMoveDown1;
    QPushButton* btnMoveUP2;
    QPushButton* btnMoveDown2;
    QCheckBox* ckbSorted;

    void MoveRight();
    void MoveAll();
    // Never empties the in-view list.
    void MoveLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DragOver(QObject* source, int x, int y, TDragState state, bool& accept) override;
    void DragDrop(QObject* source, int x, int y) override;
    // Left empty because the form, as the source of a drag, has nothing to undo or finish when the
    // drag ends.
    void EndDrag(QObject*, int, int) override {}
    void SortedClick();
};

class TvdResourceSelectorDialog : public TvdCustomDialog {
public:
    explicit TvdResourceSelectorDialog(QWidget* owner = nullptr);
    // A manager also links its day view.
    void SetCalendarManager(TvdCalendarManager* manager);
    // Null until a manager is set, and null again once that manager is destroyed, because FManager
    // is a QPointer. Callers must check it.
    TvdCalendarManager* CalendarManager() const { return FManager; }
    // Cleared when the control goes.
    QPointer<TvdDayViewControl> DayViewControl;

protected:
    // The unique_ptr gives the new form to the caller, so the bare pointer from SelectorForm must
    // never be deleted.
    std::unique_ptr<QDialog> CreateForm(QWidget* owner) override;
    void DoBeforeDialogOpen() override;
    void DoAfterExecute() override;

private:
    TfrmResourceSelector* SelectorForm() const;
    QPointer<TvdCalendarManager> FManager;
};
