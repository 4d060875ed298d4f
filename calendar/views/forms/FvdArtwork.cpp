/*
 * Paints the calendar's small pictures in code, a new pixmap for each call, so a caller that needs
 * one often should keep it. VdBitmap matches the name exactly, case included, and hands points or
 * colours to one of three painters. Each painter starts from a transparent pixmap, so the
 * background shows around the shape. As with any QPixmap, the GUI application must exist first.
 */
#include "calendar/views/forms/FvdArtwork.h"

#include <QPainter>
#include <QPolygon>

namespace {

// With no pen the brush alone draws the shape, so no outline widens the arrow.
QPixmap Arrow(QSize size, const QPolygon& shape)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(shape);
    return pixmap;
}

// A folded page: the task pad's type column.
QPixmap Document()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
    painter.drawPolyline(QPolygon({QPoint(10, 1), QPoint(10, 4), QPoint(13, 4)}));
    // Four text lines, at y = 6, 8, 10 and 12, inside the page's edges at x = 3 and 13.
    for (int y = 6; y <= 12; y += 2)
        painter.drawLine(5, y, 11, y);
    return pixmap;
}

// A check box, ticked or empty: the completion column and its heading.
QPixmap TaskBox(bool ticked, QColor frame)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(frame);
    painter.setBrush(Qt::white);
    painter.drawRect(2, 2, 11, 11);
    if (ticked) {
        // Smoothing is switched on after the frame is drawn, so the slanted tick is smooth and the
        // straight frame stays sharp.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 128, 0), 2));
        painter.drawPolyline(QPolygon({QPoint(4, 8), QPoint(7, 11), QPoint(12, 4)}));
    }
    return pixmap;
}

} // namespace

QPixmap VdBitmap(const QString& name)
{
    if (name == u"VDGRIDNEXT")
        return Arrow({10, 12}, QPolygon({QPoint(3, 2), QPoint(8, 6), QPoint(3, 10)}));
    // The mirror image of the arrow above in a picture 10 wide: x becomes 10 - x, so the tip moves
    // from 8 to 2 and the base from 3 to 7.
    if (name == u"VDGRIDPREV")
        return Arrow({10, 12}, QPolygon({QPoint(7, 2), QPoint(2, 6), QPoint(7, 10)}));
    // The planner's year buttons: narrower arrows that fit beside the year.
    if (name == u"PLANNER_LEFT")
        return Arrow({10, 12}, QPolygon({QPoint(7, 3), QPoint(3, 6), QPoint(7, 9)}));
    if (name == u"PLANNER_RIGHT")
        return Arrow({10, 12}, QPolygon({QPoint(3, 3), QPoint(7, 6), QPoint(3, 9)}));
    if (name == u"VDDOWNARROW")
        return Arrow({9, 5}, QPolygon({QPoint(0, 0), QPoint(8, 0), QPoint(4, 4)}));
    if (name == u"VDDOC")
        return Document();
    if (name == u"VDTASKCLOSE")
        return TaskBox(true, QColor(64, 64, 64));
    if (name == u"VDTASKCLOSE2")
        return TaskBox(true, QColor(128, 128, 128));
    if (name == u"VDTASKOPEN2")
        return TaskBox(false, QColor(128, 128, 128));
    return {};
}
