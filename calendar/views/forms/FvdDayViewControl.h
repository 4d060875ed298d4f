// The day view window: the calendars' grids side by side under one vertical
// bar, painted from their models into an image of the visible part; the
// mouse, keys and wheel handed to the grid under them; an appointment drag
// followed by a floating copy of its box and the drop clues.
#pragma once
#include "calendar/views/CvdDayViewControl.h"
#include "calendar/views/CvdStyleViews.h"
#include "calendar/views/forms/FvdDragManager.h"

#include <QWidget>

#include <functional>

class QScrollBar;
class TvdDayViewCommands;
class IvdTextMeasure;
class TvdDataAction;
class TvdResources;
class TvdResourcePicker;

class TvdDayViewControl : public QWidget, public IvdStyledDayView, public IvdDragTarget {
public:
    TvdDayViewControl(TvdResources& resources, TvdDataAction* dataAction, QWidget* parent = nullptr);
    ~TvdDayViewControl() override;

    TvdDayViewControlModel& Model() const { return *FModel; }
    QScrollBar* ScrollBar() const { return FBar; }
    // The grid of a calendar as a rectangle of this window.
    QRect GridRect(const TvdResource* resource) const;
    // The whole picture as the screen shows it.
    QImage Picture();
    // The context menu and the dialogs the view's commands open.
    TvdDayViewCommands& Commands() const { return *FCommands; }
    // The picker of calendars out of view, made on its first use.
    TvdResourcePicker* ResourcePicker() const { return FPicker; }
    // Runs an input step; a request with no day under the point shows its error.
    void Guarded(const std::function<void()>& step);

    // An appointment's drag released outside the view (on the task pad or a
    // month day); true when handled there.
    std::function<bool(QPoint global)> OnDropOutside;
    // While a task is dragged from the task pad the view is a drop target.
    void AcceptTaskDrops(bool on);
    // IvdDragTarget: a task from the task pad.
    void DragOver(QObject* source, int x, int y, TDragState state, bool& accept) override;
    void DragDrop(QObject* source, int x, int y) override;

    // IvdStyledDayView
    void SetStyleControl(TvdStyleControl* control) override { FStyleControl = control; }
    TvdStyleControl* StyleControl() const override { return FStyleControl; }
    void StyleChanged() override { update(); }
    void SetShowAllDayPanel(bool value) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TvdDayViewGridModel* GridAt(QPoint point) const;
    void SyncScrollBar();
    void BarMoved(int value);
    void PaintAll(QPainter& painter);
    void PaintGrid(QPainter& painter, TvdDayViewGridModel& grid);
    void PaintSlots(QPainter& painter, TvdDayViewGridModel& grid);
    void PaintPage(QPainter& painter, TvdDayViewGridModel& grid);
    void PaintAppointments(QPainter& painter, TvdDayViewGridModel& grid, bool allDayToo);
    void PaintTranslucent(QPainter& painter, const std::function<void()>& paint) const;
    void PaintTimeBlocks(QPainter& painter, TvdDayViewGridModel& grid);
    void PaintHeader(QPainter& painter, TvdDayViewGridModel& grid);
    void PaintDrag(QPainter& painter);
    void PaintPickerButton(QPainter& painter, TvdDayViewGridModel& grid);
    void OpenPicker(TvdResource* resource);

    std::unique_ptr<IvdTextMeasure> FMeasure;
    std::unique_ptr<TvdDayViewControlModel> FModel;
    QScrollBar* FBar;
    std::unique_ptr<TvdDayViewCommands> FCommands;
    TvdDayViewGridModel* FPressed = nullptr;
    QPoint FMouse;
    bool FSyncing = false;
    int FPageBarValue = 0;
    TvdStyleControl* FStyleControl = nullptr;
    TvdResourcePicker* FPicker = nullptr;
};
