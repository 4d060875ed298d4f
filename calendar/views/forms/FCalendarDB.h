// The calendar form the frame shows in its PIM panel: the calendar manager
// over the calendar storage, its heading and calendar selector for the
// one-calendar-at-a-time layout, the storage's handlers wired to the
// manager's events, the day view's pop-up menu and the skin's colours over
// the views.
#pragma once
#include "calendar/model/IvdMenuTarget.h"

#include <QWidget>

#include <functional>

class TFrmCalendarDB;
class TSkin;
class TvdCalendarManager;
struct TvdDayViewResource;
class TvdAppointmentPopupMenu;
class TvdTaskPopupMenu;
class TvdResourceComboBox;
class TvdAppointment;
class TvdTask;

class TFrmCalendarDBForm : public QWidget, public IvdMenuTarget {
public:
    TFrmCalendarDBForm(TFrmCalendarDB& db, const TSkin& skin, QWidget* parent = nullptr);
    ~TFrmCalendarDBForm() override;

    TvdCalendarManager* const CalendarManager;
    TvdResourceComboBox* const cbResource;
    TvdAppointmentPopupMenu* const PopupMenu;
    TvdTaskPopupMenu* const TaskPopupMenu;

    // One calendar at a time: heading and selector shown, one calendar in
    // view, no names or dates over the grids; else all calendars side by side.
    void SetupUI(bool oneCalendarAtATime);
    void InitSkin(const TSkin& skin);
    void ApplyGridSkin(TvdDayViewResource& part) const;
    bool FirstShowDone() const { return !FFirstShow; }
    // The day view's pop-up menu for a point of the day view, brought up to date; not shown.
    TvdAppointmentPopupMenu* PrepareMenu(QPoint at);
    // The task pad's pop-up menu, brought up to date for its selection; not shown.
    TvdTaskPopupMenu* PrepareTaskMenu();
    // The print dialog the toolbar, the pop-up menus and the grids open.
    void LinkPrintDialog(const std::function<void()>& showDialog);

    // IvdMenuTarget: the menu's commands on the day view.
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

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void WireHandlers();
    void TaskMouseDown(TvdTask* task, int x, int y);
    void PlaceSelector();
    // The new item over the day view's selected cells.
    TvdAppointment* NewFromSelection(const QString& typeName, bool share, bool fromTemplate);

    TFrmCalendarDB& FDb;
    int FSkinColour = 0; // TColor
    bool FFirstShow = true;
    QPoint FMenuPoint;
};
