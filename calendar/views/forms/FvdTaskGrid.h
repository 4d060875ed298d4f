// The task pad's windows: the grid with its column header and the container
// that scrolls it, over the models of calendar/views/CvdTaskGrid.
#pragma once
#include "calendar/views/CvdStyleViews.h"
#include "calendar/views/CvdTaskGrid.h"
#include "calendar/views/forms/FvdCustomGrid.h"
#include "calendar/views/forms/FvdGridContainer.h"
#include "calendar/views/forms/FvdHeaderControl.h"

#include <QPointer>

// The column header as a child widget of the task grid, at a fixed height and over the grid
// model's own header model.
class TvdGridHeaderControl : public TvdHeaderControl {
public:
    TvdGridHeaderControl(QWidget* parent, TvdGridHeaderControlModel& model);
};

class TvdTaskGrid : public TvdCustomGrid, public IvdDragSource {
public:
    TvdTaskGrid(QWidget* parent, std::unique_ptr<TvdTaskGridModel> model);
    // The cast holds because the constructor accepts nothing but a TvdTaskGridModel.
    TvdTaskGridModel& Grid() const { return static_cast<TvdTaskGridModel&>(Model()); }
    TvdGridHeaderControl* HeaderControl() const { return FHeader; }

    void PaintCell(TCell& cell) override;
    void DrawHeader() override;
    void EndDrag(QObject* target, int x, int y) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void PlaceHeader();
    // Created with the grid as its parent, so Qt deletes it along with the grid.
    TvdGridHeaderControl* FHeader;
};

// Holds the one task grid and takes part in styling as a view; a style change needs no more than a
// repaint.
class TvdTaskGridControl : public TvdGridContainer, public IvdStyledView {
public:
    // ownTasks: the grid makes its own task collection.
    explicit TvdTaskGridControl(QWidget* parent = nullptr, bool ownTasks = false);
    ~TvdTaskGridControl() override;
    // IvdStyledView
    void SetStyleControl(TvdStyleControl* control) override;
    TvdStyleControl* StyleControl() const override { return Control().StyleControl(); }
    void StyleChanged() override { update(); }
    // The cast holds because the private constructor, through which the public one goes, gives the
    // base a TvdTaskGridControlModel.
    TvdTaskGridControlModel& Control() const { return static_cast<TvdTaskGridControlModel&>(Model()); }
    TvdTaskGrid* Grid() const { return FGrid; }
    TvdTasks* Tasks() const { return Control().Tasks(); }
    void SetTasks(TvdTasks* tasks);
    // Any control standing in for the built-in grid; none brings the grid back.
    QWidget* CustomTaskGrid() const { return FCustom; }
    void SetCustomTaskGrid(QWidget* control);

private:
    // Takes the finished grid model, so that the container's model can refer to it before the grid
    // widget takes it over.
    TvdTaskGridControl(QWidget* parent, std::unique_ptr<TvdTaskGridModel> grid);
    void FitGrid();
    TvdTaskGrid* FGrid;
    QPointer<QWidget> FCustom;
    QPointer<QWidget> FCustomParent;
};
