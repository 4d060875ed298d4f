// The calendar toolbar's 16 x 16 glyphs, drawn in code: a calendar page with
// today marked, pages split into one, five and seven day columns, a month
// grid, a page with a marked range of days, and a printer.
#include "calendar/views/forms/FvdCWToolBar.h"

#include <QPainter>

namespace {

const QColor kInk(64, 64, 64);
const QColor kHeader(49, 106, 197);

// A page with a blue header strip; the painter draws inside it.
QPixmap Page(const std::function<void(QPainter&)>& inside)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(QRect(1, 2, 14, 13), Qt::white);
    painter.fillRect(QRect(1, 2, 14, 3), kHeader);
    painter.setPen(kInk);
    painter.drawRect(QRect(1, 2, 13, 12));
    inside(painter);
    return picture;
}

QPixmap Columns(int count)
{
    return Page([count](QPainter& p) {
        for (int i = 1; i < count; ++i)
            p.drawLine(2 + i * 12 / count, 5, 2 + i * 12 / count, 13);
        if (count == 1)
            for (int y = 7; y < 14; y += 2)
                p.drawLine(3, y, 12, y);
    });
}

QPixmap Month()
{
    return Page([](QPainter& p) {
        for (int x = 4; x < 14; x += 3)
            p.drawLine(x, 5, x, 13);
        for (int y = 7; y < 14; y += 3)
            p.drawLine(2, y, 13, y);
    });
}

QPixmap Today()
{
    return Page([](QPainter& p) {
        p.fillRect(QRect(6, 7, 5, 5), QColor(220, 40, 40));
    });
}

QPixmap Custom()
{
    return Page([](QPainter& p) {
        p.fillRect(QRect(4, 6, 8, 7), QColor(255, 220, 120));
        for (int x = 5; x < 14; x += 3)
            p.drawLine(x, 5, x, 13);
    });
}

QPixmap Printer()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(kInk);
    p.fillRect(QRect(4, 1, 8, 6), Qt::white);
    p.drawRect(QRect(4, 1, 7, 5));
    p.fillRect(QRect(1, 6, 14, 6), QColor(192, 192, 192));
    p.drawRect(QRect(1, 6, 13, 5));
    p.fillRect(QRect(4, 10, 8, 5), Qt::white);
    p.drawRect(QRect(4, 10, 7, 4));
    p.fillRect(QRect(12, 8, 2, 1), QColor(40, 160, 40));
    return picture;
}

} // namespace

QPixmap CWToolBarGlyph(const QString& name)
{
    if (name == u"VDGOTOTODAY")
        return Today();
    if (name == u"VD1DAYVIEW")
        return Columns(1);
    if (name == u"VD5DAYVIEW")
        return Columns(5);
    if (name == u"VD7DAYVIEW")
        return Columns(7);
    if (name == u"VDMONTHVIEW")
        return Month();
    if (name == u"VDCUSTOMVIEW")
        return Custom();
    if (name == u"VDPRINT")
        return Printer();
    return {};
}
