// The day view's commands that open windows: its context menu, and the date
// dialogs the custom view, "Go to date" and "Jump to..." ask with.
#pragma once
#include "calendar/model/IvdMenuTarget.h"

#include <QPoint>
#include <functional>
#include <memory>

class TvdAppointmentPopupMenu;
class TvdDateRangeList;
class TvdDayViewControl;
class TvdDayViewGridModel;

class TvdDayViewCommands : public IvdMenuTarget {
public:
    explicit TvdDayViewCommands(TvdDayViewControl& view);
    ~TvdDayViewCommands() override;

    // The entries of the jump dialog; none leaves its list empty.
    TvdDateRangeList* DateRangeList = nullptr;
    std::function<void()> OnPrint;

    // The menu brought up to date for the grid under the point (control
    // pixels) and shown at the screen point.
    void Popup(QPoint local, QPoint global);
    TvdAppointmentPopupMenu* Menu();
    // Puts "Resource Selector..." and "Resource Explorer..." into a menu of
    // this view (its own, or the one of a form that hosts the view).
    void AddResourceDialogs(TvdAppointmentPopupMenu* menu);
    // "Resource Selector": the calendars shown side by side, chosen in a dialog.
    void ShowResourceSelector();
    // "Resource Explorer": every calendar's appointments and tasks in a tree.
    void ShowEventBrowser();

    void NewItemOfType(const QString& typeName) override;
    void NewAllDayAppointment() override;
    void NewAppointment(bool share, bool fromTemplate) override;
    void Print() override;
    void GoToToday() override;
    void GoToDate() override;
    void QuickJump() override;
    void ChangeViewKind(TViewKind kind) override;
    void SetIntervals(TIntervals intervals) override;
    void ToggleHideOffHours() override;
    void EditCurrentResource() override;

private:
    void BindDialogs();
    TvdDayViewGridModel* Grid() const;

    TvdDayViewControl& FView;
    TvdAppointmentPopupMenu* FMenu = nullptr;
};
