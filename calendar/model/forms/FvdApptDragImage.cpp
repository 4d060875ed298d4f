/*
 * Shows a lightened copy of an appointment piece in a panel that is a sibling of the grid widget,
 * so its positions are in the coordinates of the grid's parent. SetDragItem takes the copy and
 * remembers where the mouse grabbed it. Drag events then arrive at the panel itself, which passes
 * them to the view control and moves along with the mouse.
 */
#include "calendar/model/forms/FvdApptDragImage.h"

#include "calendar/model/CvdAppointment.h"
#include "calendar/model/IvdDayView.h"
#include "calendar/model/forms/FvdApptPainter.h"
#include "calendar/model/forms/FvdDrawing.h"

#include <QCursor>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>

TvdApptDraggingControl::TvdApptDraggingControl(QWidget* owner) : TvdDrawPanel(owner)
{
    TvdFont font;
    font.SetName(QStringLiteral("Tahoma"));
    font.SetSize(7);
    SetFont(font);
    setAcceptDrops(true);
    hide();
}

IDayViewGrid* TvdApptDraggingControl::Grid() const
{
    return FPiece && FPiece->Appointment ? FPiece->Appointment->Grid() : nullptr;
}

// In the parent's coordinates, like the panel's own position. Without a grid the result is empty,
// and its zero height makes SetDragItem count the panel as outside.
QRect TvdApptDraggingControl::VisibleArea() const
{
    IDayViewGrid* grid = Grid();
    if (!grid || !FGridWidget)
        return {};
    return grid->GetGridRect().translated(FGridWidget->pos());
}

void TvdApptDraggingControl::SetDragItem(TvdApptDrawItem* piece, QWidget* gridWidget, QPoint grab)
{
    FPiece = piece;
    FGridWidget = gridWidget;
    if (!piece || !gridWidget) {
        hide();
        setParent(nullptr);
        return;
    }
    setParent(gridWidget->parentWidget());
    FGrabOffset = grab - piece->Rect.topLeft();
    const QRect box = piece->Rect;
    // The panel begins 2 pixels above the box, and the painter's shift below makes up for it. With
    // the box at y 100 and the grid at y 30 the panel's top is 128, and picture row 2 lies at 130,
    // just over the original.
    setGeometry(box.x() + gridWidget->x(), box.y() + gridWidget->y() - 2, box.width(), box.height() + 3);
    FPicture = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    FPicture.fill(Qt::white);
    {
        QPainter painter(&FPicture);
        painter.translate(-box.x(), -box.y() + 2);
        PaintAppointment(*piece->Appointment, painter, piece->Appointment->DrawItems().IndexOf(piece), true);
    }
    if (!SuppressLighten)
        LightenBitmap(FPicture, 40);
    show();
    raise();
    const QRect visible = VisibleArea();
    // A box that is partly out of view at the start would scroll the grid at once; this holds
    // scrolling back until the box has been fully visible.
    FStartedOutside = y() < visible.y() || y() + height() > visible.y() + visible.height();
}

void TvdApptDraggingControl::MoveDragImage(int x, int y, bool relative)
{
    if (!FPiece)
        return;
    // Relative coordinates are the mouse position inside the panel. With the panel at x 200, the
    // mouse at 35 and a grab offset of 30, the new left is 205.
    int left = (relative ? this->x() + x : x) - FGrabOffset.x();
    int top = (relative ? this->y() + y : y) - FGrabOffset.y();
    if (FGridWidget && !FPiece->Appointment->AllDay())
        left = std::max(left, FGridWidget->x());
    const QRect visible = VisibleArea();
    IDayViewControl* view = Grid() ? Grid()->ViewControl() : nullptr;
    if (view && !FStartedOutside) {
        int direction = 0;
        if (top < visible.y())
            direction = -1;
        else if (top + height() > visible.y() + visible.height())
            direction = 1;
        if (direction != 0 && view->DragScroll(direction) && top >= -4)
            QCursor::setPos(mapToGlobal(FGrabOffset)); // the grab point stays under the mouse
    }
    if (top >= visible.y() && top + height() <= visible.y() + visible.height())
        FStartedOutside = false;
    move(left, top);
    update();
}

void TvdApptDraggingControl::PaintPanel(QPainter& painter)
{
    TvdDrawPanel::PaintPanel(painter);
    painter.drawImage(0, 0, FPicture);
}

void TvdApptDraggingControl::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends move and drop events only to a widget that accepted the enter event.
    event->acceptProposedAction();
}

void TvdApptDraggingControl::dragMoveEvent(QDragMoveEvent* event)
{
    IDayViewControl* view = Grid() ? Grid()->ViewControl() : nullptr;
    bool accept = true;
    // Here the view gets the mouse position, while dropEvent passes the panel's top left corner.
    // Both take off the grid's x only; y stays in the parent's coordinates.
    if (view && FGridWidget)
        view->DragOver(pos() + event->position().toPoint() - QPoint(FGridWidget->x(), 0), accept);
    if (accept)
        event->acceptProposedAction();
    else
        event->ignore();
    // Moved last, because the position given to DragOver is computed from pos(). The picture
    // follows even where the drop is refused.
    MoveDragImage(event->position().toPoint().x(), event->position().toPoint().y(), true);
}

void TvdApptDraggingControl::dropEvent(QDropEvent* event)
{
    IDayViewControl* view = Grid() ? Grid()->ViewControl() : nullptr;
    if (view && FGridWidget)
        view->DragDrop(pos() - QPoint(FGridWidget->x(), 0));
    event->acceptProposedAction();
}
