/*
 * Paints a day's appointments and a task list through a QPainter, either onto a caller's painter
 * or into a new white image. For a day, all-day items go first as grey bars and push the hour grid
 * down; the timed items are then laid over the hours, split into lanes where they overlap. For
 * tasks, column widths are measured first, then the header and rows are drawn until the area is
 * full. Both painters save the painter's state on entry and restore it at the end, so the caller's
 * pen, brush and font survive.
 */
#include "calendar/views/forms/FvdPrintedLists.h"

#include "calendar/model/CvdFormatProfile.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Pixels an hour row keeps even when the area is too short to give it that much.
constexpr int kRowMinimum = 18;
// Working hours always print; earlier or later items widen the range.
constexpr int kFirstHour = 8;
constexpr int kLastHour = 18;

// The size is set in pixels, not points, so the text keeps its proportion to the pixel sizes used
// in the layout on any device resolution.
QFont PaperFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A size of zero or less is raised to 1 x 1, because QPainter can't paint on a null image. The
// fill is needed since a new QImage holds undefined pixels.
QImage WhiteImage(const QSize& size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Moves the caller's area down by each bar's height plus 2, so what is left in it afterwards is
// the room for the hour grid.
void DrawAllDayRows(QPainter& painter, QRect& area, int labelWidth, const QList<TPrintedAppointment>& rows)
{
    const int height = painter.fontMetrics().height() + 6;
    for (const TPrintedAppointment& row : rows) {
        if (!row.AllDay)
            continue;
        const QRect box(area.left() + labelWidth, area.top(), area.width() - labelWidth, height);
        painter.setBrush(QColor(0xE8, 0xE8, 0xE8));
        painter.drawRect(box);
        painter.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, row.Text);
        area.setTop(area.top() + height + 2);
    }
}

// Overlapping items share the width, each in the first lane free at its start.
QList<int> Lanes(const QList<TPrintedAppointment>& timed, int& laneCount)
{
    // One entry for each lane: the end of the last item put there. Items 9-11, 10-12 and 11-13 get
    // lanes 0, 1 and 0, as an item may start exactly where another ends.
    QList<double> laneEnds;
    QList<int> lanes;
    for (const TPrintedAppointment& row : timed) {
        int lane = 0;
        while (lane < laneEnds.size() && laneEnds[lane] > row.From)
            ++lane;
        if (lane == laneEnds.size())
            laneEnds << row.To;
        else
            laneEnds[lane] = row.To;
        lanes << lane;
    }
    // At least one lane even with no items, because the caller divides the width by this count.
    laneCount = std::max<int>(1, laneEnds.size());
    return lanes;
}

} // namespace

void PaintPrintedDay(QPainter& painter, const QRect& whole, const QList<TPrintedAppointment>& rows)
{
    painter.save();
    painter.setFont(PaperFont(12));
    painter.setPen(QPen(Qt::black, 1));
    QRect area = whole;
    // Room for the widest hour label.
    const int labelWidth =
        painter.fontMetrics().horizontalAdvance(FormatDateTime(FormatProfile().ShortTimeFormat, 22.0 / 24)) + 12;
    // Must come before the hour height is worked out, as it shrinks the area.
    DrawAllDayRows(painter, area, labelWidth, rows);
    QList<TPrintedAppointment> timed;
    for (const TPrintedAppointment& row : rows)
        if (!row.AllDay)
            timed << row;
    // From and To are fractions of a day. An item from 7:30 (0.3125) to 18:15 moves the range to 7
    // and 19, whole hours outward.
    int first = kFirstHour, last = kLastHour;
    for (const TPrintedAppointment& row : timed) {
        first = std::min(first, int(std::floor(row.From * 24)));
        last = std::max(last, int(std::ceil(row.To * 24)));
    }
    const int hours = std::max(1, last - first);
    // 500 pixels over 10 hours give 50 each; 120 pixels would give 12, which is raised to 18.
    const double hourHeight = std::max<double>(kRowMinimum, double(area.height()) / hours);
    // With first at 8 and 50 pixels an hour, 9:30 lands 75 pixels below the top.
    const auto yOf = [&](double dayFraction) { return area.top() + int((dayFraction * 24 - first) * hourHeight); };
    painter.setBrush(Qt::NoBrush);
    for (int hour = first; hour <= last; ++hour) {
        const int y = area.top() + int((hour - first) * hourHeight);
        painter.drawLine(area.left(), y, area.right(), y);
        // The last line closes the grid and has no row below it, hence no label.
        if (hour < last)
            painter.drawText(QRect(area.left(), y + 2, labelWidth - 6, int(hourHeight) - 2),
                             Qt::AlignRight | Qt::AlignTop,
                             FormatDateTime(FormatProfile().ShortTimeFormat, hour / 24.0));
    }
    painter.drawLine(area.left() + labelWidth, area.top(), area.left() + labelWidth, yOf(last / 24.0));
    int laneCount = 1;
    // lanes[i] belongs to timed[i], so the two lists must keep the same order.
    const QList<int> lanes = Lanes(timed, laneCount);
    const int laneWidth = (area.width() - labelWidth) / laneCount;
    for (int i = 0; i < timed.size(); ++i) {
        const TPrintedAppointment& row = timed[i];
        const int top = yOf(row.From);
        // Two pixels are left free on either side of a lane. The height is at least one text line,
        // so a very short item can still be read.
        const QRect box(area.left() + labelWidth + lanes[i] * laneWidth + 2, top + 1, laneWidth - 4,
                        std::max(yOf(row.To) - top - 1, painter.fontMetrics().height() + 2));
        painter.setBrush(QColor(0xF2, 0xF2, 0xF2));
        painter.drawRect(box);
        painter.drawText(box.adjusted(4, 1, -4, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         row.Time + QStringLiteral("  ") + row.Text);
    }
    painter.restore();
}

void PaintPrintedTasks(QPainter& painter, const QRect& area, const QList<TPrintedTask>& rows)
{
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setFont(PaperFont(12, true));
    const int height = painter.fontMetrics().height() + 8;
    const int box = painter.fontMetrics().height() - 4;
    // Subject, due date, priority, status: the last three at least as wide
    // as their longest text (a date cut to "12/2..." says nothing), the
    // subject on what is left.
    const int w = area.width();
    const QFontMetrics bold = painter.fontMetrics();
    // Built for the painter's own device, so measured widths match the drawn ones.
    const QFontMetrics plain(PaperFont(12), painter.device());
    // The 8 spare pixels cover the 4 that cells() keeps free at the end of a column.
    const auto needed = [&](const QString& header, QString TPrintedTask::*field) {
        int widest = bold.horizontalAdvance(header);
        for (const TPrintedTask& task : rows)
            widest = std::max(widest, plain.horizontalAdvance(task.*field));
        return widest + 8;
    };
    // On a width of 600 the three columns get at least 90, 78 and 102 pixels.
    const int due = std::max(w * 15 / 100, needed(QStringLiteral("Due Date"), &TPrintedTask::Due));
    const int priority = std::max(w * 13 / 100, needed(QStringLiteral("Priority"), &TPrintedTask::Priority));
    const int status = std::max(w * 17 / 100, needed(QStringLiteral("Status"), &TPrintedTask::Status));
    const int columns[] = {area.left() + box + 10, area.right() - status - priority - due, area.right() - status - priority,
                           area.right() - status};
    const int ends[] = {columns[1], columns[2], columns[3], area.right()};
    // Draws and shortens with the painter's current font, so the caller picks bold or plain
    // beforehand; texts must hold four entries.
    const auto cells = [&](int y, const QStringList& texts) {
        for (int c = 0; c < 4; ++c)
            painter.drawText(QRect(columns[c], y, ends[c] - columns[c] - 4, height), Qt::AlignVCenter | Qt::AlignLeft,
                             painter.fontMetrics().elidedText(texts[c], Qt::ElideRight, ends[c] - columns[c] - 4));
    };
    int y = area.top();
    cells(y, {QStringLiteral("Subject"), QStringLiteral("Due Date"), QStringLiteral("Priority"),
              QStringLiteral("Status")});
    y += height;
    painter.drawLine(area.left(), y, area.right(), y);
    for (const TPrintedTask& task : rows) {
        // A row that would not fit whole is left out, along with those after it.
        if (y + height > area.bottom())
            break;
        // A new font for each row keeps one task's strikeout from reaching the next.
        QFont font = PaperFont(12);
        font.setStrikeOut(task.Complete);
        painter.setFont(font);
        const QRect check(area.left() + 2, y + (height - box) / 2, box, box);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(check);
        if (task.Complete) {
            painter.drawLine(check.left() + 2, check.center().y(), check.center().x(), check.bottom() - 2);
            painter.drawLine(check.center().x(), check.bottom() - 2, check.right() - 2, check.top() + 2);
        }
        cells(y, {task.Subject, task.Due, task.Priority, task.Status});
        y += height;
        painter.setPen(QPen(Qt::lightGray, 1));
        painter.drawLine(area.left(), y, area.right(), y);
        // Back to black, as the next row's box and text use this pen.
        painter.setPen(QPen(Qt::black, 1));
    }
    painter.restore();
}

QImage PrintedDayImage(const QSize& size, const QList<TPrintedAppointment>& rows)
{
    QImage image = WhiteImage(size);
    QPainter painter(&image);
    // An outline drawn with drawRect reaches one pixel past its rectangle on the right and bottom,
    // so the area is one pixel smaller than the image.
    PaintPrintedDay(painter, image.rect().adjusted(0, 0, -1, -1), rows);
    return image;
}

QImage PrintedTasksImage(const QSize& size, const QList<TPrintedTask>& rows)
{
    QImage image = WhiteImage(size);
    QPainter painter(&image);
    PaintPrintedTasks(painter, image.rect().adjusted(0, 0, -1, -1), rows);
    return image;
}
