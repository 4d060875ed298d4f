// The year planner window: paints the planner model's headings, day numbers,
// legend and bars, carries its pop-up menu and year buttons, and hands real
// input to the model.
#pragma once
#include "calendar/views/CvdPlannerGrid.h"
#include "calendar/views/forms/FvdDayGrid.h"

#include <QMenu>
#include <QToolButton>
#include <memory>

class TvdPlannerDialogs;

// A flat 10 x 12 button with one of the planner's year arrows.
class TNavButton : public QToolButton {
public:
    TNavButton(QWidget* parent, const QString& bitmap);
};

// "Create Event...", "Edit Event...", "Delete Event...", then the seven views.
class TEventPopupMenu : public QMenu {
public:
    explicit TEventPopupMenu(class TvdPlannerGrid* grid);
    // Enabling and the check mark of the current view.
    void Prepare();
    QAction* CreateItem = nullptr;
    QAction* EditItem = nullptr;
    QAction* DeleteItem = nullptr;
    QList<QAction*> ViewItems;

private:
    TvdPlannerGrid* FGrid;
};

class TvdPlannerGrid : public TvdCustomDayGrid, public IvdPlannerGridView {
public:
    explicit TvdPlannerGrid(QWidget* parent = nullptr);
    ~TvdPlannerGrid() override;
    TvdPlannerGridModel& Model() const { return static_cast<TvdPlannerGridModel&>(ControlModel()); }
    TEventPopupMenu* PopupMenu() const { return FPopup; }
    TNavButton* LeftButton() const { return FLeft; }
    TNavButton* RightButton() const { return FRight; }

    // The report image: 948 x 710 on white, colours restored after.
    void RenderForReport(bool direct) override;

    // IvdPlannerGridView.
    void PaintHeadings() override;
    void PaintDayNumber(TDay& day) override;
    void PaintEventsPanel() override;
    void PaintEventBar(const TEventItem& item) override;
    void PlaceNavButtons(const QPoint& left, const QPoint& right) override;
    int SmallTextWidth(const QString& text) const override;
    void FillBackground(TColor color) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QRect PassRect() const;
    std::unique_ptr<TvdPlannerDialogs> FDialogs;
    TEventPopupMenu* FPopup;
    TNavButton* FLeft;
    TNavButton* FRight;
    QPoint FPressPoint;
};
