/*
 * Draws 16 by 16 pictures with QPainter calls. EventIcon looks a name up in a table of drawing
 * routines and runs the match on a fresh transparent pixmap, so no picture is cached between
 * calls. EventPicture puts a QVariant in front of that, drawing strings and passing pixmaps
 * through, and ItemIcon chooses between an item's image list index and its own picture.
 */
#include "calendar/model/forms/FvdEventIcons.h"

#include "calendar/model/CvdAppointment.h"
#include "calendar/model/IvdDayView.h"
#include "calendar/model/forms/FvdImageList.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

void Padlock(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock, so 180 *
    // 16 is the upper half of the ellipse. It ends at (4.5, 5.5) and (11.5, 5.5), where the two
    // lines carry the shackle down to the body at y 7.5.
    p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
    p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
    p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
    p.setPen(QColor(90, 70, 0));
    p.setBrush(QColor(230, 180, 40));
    p.drawRect(QRectF(2.5, 7.5, 11, 7));
}

void Key(QPainter& p)
{
    p.setPen(QPen(QColor(120, 90, 0), 1.5));
    p.setBrush(QColor(240, 200, 60));
    p.drawEllipse(QRectF(1.5, 4.5, 6, 6));
    p.drawLine(QPointF(7.5, 7.5), QPointF(14.5, 7.5));
    p.drawLine(QPointF(12.5, 7.5), QPointF(12.5, 10.5));
    p.drawLine(QPointF(14.5, 7.5), QPointF(14.5, 10.5));
}

void Bell(QPainter& p)
{
    QPainterPath bell;
    bell.moveTo(3, 12);
    bell.cubicTo(5, 10, 4, 2, 8, 2);
    bell.cubicTo(12, 2, 11, 10, 13, 12);
    bell.closeSubpath();
    p.setPen(QColor(120, 90, 0));
    p.setBrush(QColor(250, 210, 50));
    p.drawPath(bell);
    p.drawEllipse(QRectF(6.5, 12, 3, 3));
}

void Cycle(QPainter& p, bool broken)
{
    p.setPen(QPen(QColor(30, 90, 170), 2));
    p.setBrush(Qt::NoBrush);
    // The ring starts at 30 degrees and sweeps 300, which leaves a 60 degree gap on the right; the
    // arrow head sits over the 30 degree end. The red slash for broken comes last so that it lies
    // on top.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 300 * 16);
    p.setBrush(QColor(30, 90, 170));
    p.drawPolygon(QPolygonF({QPointF(11, 1), QPointF(15, 5), QPointF(10, 6)}));
    if (broken) {
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
    }
}

void Note(QPainter& p)
{
    p.setPen(QColor(90, 90, 90));
    p.setBrush(QColor(255, 255, 200));
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
    // Gives three lines, at y 5.5, 8.5 and 11.5; with a one-pixel pen the half keeps each line on
    // a single pixel row.
    for (int y = 5; y <= 11; y += 3)
        p.drawLine(QPointF(4.5, y + 0.5), QPointF(11.5, y + 0.5));
}

void Share(QPainter& p)
{
    p.setPen(QColor(20, 110, 40));
    p.setBrush(QColor(80, 190, 100));
    p.drawEllipse(QRectF(1.5, 5.5, 5, 5));
    p.drawEllipse(QRectF(9.5, 1.5, 5, 5));
    p.drawEllipse(QRectF(9.5, 9.5, 5, 5));
    p.drawLine(QPointF(5.5, 7), QPointF(10.5, 4.5));
    p.drawLine(QPointF(5.5, 9), QPointF(10.5, 11.5));
}

void CalendarPage(QPainter& p)
{
    p.setPen(QColor(70, 70, 70));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.fillRect(QRectF(2, 3, 12, 3), QColor(200, 40, 40));
    p.setPen(QColor(120, 120, 120));
    for (int y = 8; y <= 12; y += 2)
        p.drawLine(QPointF(3.5, y + 0.5), QPointF(12.5, y + 0.5));
}

void Handset(QPainter& p)
{
    QPainterPath handset;
    handset.moveTo(2, 4);
    handset.cubicTo(2, 11, 5, 14, 12, 14);
    handset.lineTo(14, 11.5);
    handset.lineTo(11, 9.5);
    handset.lineTo(9.5, 11);
    handset.cubicTo(7, 10, 6, 9, 5, 6.5);
    handset.lineTo(6.5, 5);
    handset.lineTo(4.5, 2);
    handset.closeSubpath();
    p.setPen(QColor(20, 20, 20));
    p.setBrush(QColor(60, 60, 60));
    p.drawPath(handset);
}

void Tick(QPainter& p)
{
    p.setPen(QColor(70, 70, 70));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 12, 12));
    p.setPen(QPen(QColor(20, 130, 40), 2));
    p.drawPolyline(QPolygonF({QPointF(4, 7.5), QPointF(7, 11), QPointF(14, 2)}));
}

} // namespace

QPixmap EventIcon(const QString& name)
{
    // Built once, on the first call. Names must match exactly, including case.
    static const QHash<QString, std::function<void(QPainter&)>> kArtwork = {
        {QStringLiteral("VDREADONLY"), Padlock},
        {QStringLiteral("VDKEY"), Key},
        {QStringLiteral("VDALARM"), Bell},
        {QStringLiteral("VDRECURREVENT"), [](QPainter& p) { Cycle(p, false); }},
        {QStringLiteral("VDRECURREVENTEXCEPT"), [](QPainter& p) { Cycle(p, true); }},
        {QStringLiteral("VDNOTES"), Note},
        {QStringLiteral("VDSHARE"), Share},
        {QStringLiteral("VDAPPT"), CalendarPage},
        {QStringLiteral("VDPHONE"), Handset},
        {QStringLiteral("VDTODO"), Tick},
    };
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    const auto draw = kArtwork.constFind(name);
    // An unknown name returns the transparent 16 by 16 pixmap, for which isNull() is false.
    if (draw == kArtwork.constEnd())
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    (*draw)(painter);
    return picture;
}

QPixmap EventPicture(const QVariant& picture)
{
    if (picture.typeId() == QMetaType::QString)
        return EventIcon(picture.toString());
    return picture.canConvert<QPixmap>() ? picture.value<QPixmap>() : QPixmap();
}

// An index of 0 or more decides alone: IconImage is not tried when the item is no appointment, has
// no grid or list, or the index is past the end. With 3 images, index 2 gives the last one and
// index 3 a null pixmap.
QPixmap ItemIcon(const TvdCustomEvent& item)
{
    if (item.IconIndex() >= 0) {
        const auto* appointment = dynamic_cast<const TvdAppointment*>(&item);
        IDayViewGrid* grid = appointment ? appointment->Grid() : nullptr;
        // The cast is unchecked, so the grid's list must really be a TvdImageList.
        const auto* images = grid ? static_cast<const TvdImageList*>(grid->ImageList()) : nullptr;
        return images && item.IconIndex() < images->Count() ? images->Images.at(item.IconIndex()) : QPixmap();
    }
    return item.IconImage().isValid() ? EventPicture(item.IconImage()) : QPixmap();
}
