// The picture of a dragged appointment box: it follows the mouse over the
// day view, scrolls the view at its top and bottom edges and hands drops and
// drag-overs to the view control.
#pragma once
#include "calendar/model/forms/FvdDrawPanel.h"

#include <QImage>
#include <QPointer>

class IDayViewGrid;
class TvdApptDrawItem;

class TvdApptDraggingControl : public TvdDrawPanel {
public:
    explicit TvdApptDraggingControl(QWidget* owner = nullptr);

    // piece none hides the picture. gridWidget shows the piece's grid; grab is
    // the mouse position in it.
    void SetDragItem(TvdApptDrawItem* piece, QWidget* gridWidget = nullptr, QPoint grab = {});
    // To (x, y) in the grid's parent, or by (x, y) when relative.
    void MoveDragImage(int x, int y, bool relative);
    void HideImage() { hide(); }
    bool SuppressLighten = false;
    TvdApptDrawItem* DragItem() const { return FPiece; }

protected:
    void PaintPanel(QPainter& painter) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QRect VisibleArea() const;
    IDayViewGrid* Grid() const;
    QImage FPicture;
    TvdApptDrawItem* FPiece = nullptr;
    QPointer<QWidget> FGridWidget;
    QPoint FGrabOffset;
    bool FStartedOutside = false;
};
