#include "calendar/views/forms/FvdArtwork.h"

#include <QPainter>
#include <QPolygon>

namespace {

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

} // namespace

QPixmap VdBitmap(const QString& name)
{
    if (name == u"VDGRIDNEXT")
        return Arrow({10, 12}, QPolygon({QPoint(3, 2), QPoint(8, 6), QPoint(3, 10)}));
    if (name == u"VDGRIDPREV")
        return Arrow({10, 12}, QPolygon({QPoint(7, 2), QPoint(2, 6), QPoint(7, 10)}));
    if (name == u"VDDOWNARROW")
        return Arrow({9, 5}, QPolygon({QPoint(0, 0), QPoint(8, 0), QPoint(4, 4)}));
    return {};
}
