/*
 * Paints appointment boxes, one draw item (piece) at a time, for the grid and for the drag
 * picture. PaintAppointment filters out what must not be drawn and picks the pieces, PaintPiece
 * lays the layers of one box over each other, and PaintContent adds the icons and the title text.
 * The grid's owner can take over a whole box or just its title line, except when the drag picture
 * is painted. Painting also writes back to the item: its ItemRect and the BarRect of the piece.
 */
#include "calendar/model/forms/FvdApptPainter.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/IvdDayView.h"
#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/model/forms/FvdEventIcons.h"
#include "calendar/model/forms/FvdFontBinding.h"
#include "shell/forms/FSkinColours.h"

#include <QPainter>

namespace {

constexpr int kTitleHeight = 18;

// The list order is the order on screen, from left to right.
QStringList ContentIcons(const TvdAppointment& item, bool showAlarm, bool notesIcon)
{
    QStringList icons;
    if (item.IsReadonly())
        icons << QStringLiteral("VDREADONLY");
    if (item.PrivateEvent())
        icons << QStringLiteral("VDKEY");
    if (item.Reminder() && showAlarm)
        icons << QStringLiteral("VDALARM");
    if (item.IsRecurring())
        icons << (item.ExceptionFields.trimmed().isEmpty() ? QStringLiteral("VDRECURREVENT")
                                                           : QStringLiteral("VDRECURREVENTEXCEPT"));
    if (notesIcon && !item.Notes().isEmpty())
        icons << QStringLiteral("VDNOTES");
    return icons;
}

QString TextWithDates(const TvdAppointment& item)
{
    const QString date = FormatProfile().ShortDateFormat;
    return FormatDateTime(date, item.StartDate()) + u' ' + item.StartTime().toLower() + QStringLiteral(" - ")
        + FormatDateTime(date, item.EndDate()) + u' ' + item.EndTime().toLower() + u' ' + item.Subject();
}

// In a cell layout an item may run over several pieces. Just the first piece gets a left edge and
// the last a right edge, so the ones between look continued. Right and bottom are the last pixels
// inside the box: x 10 and width 50 give 59.
void FrameLines(QPainter& painter, const QRect& box, bool cellLayout, bool first, bool last)
{
    painter.setPen(Qt::black);
    const int right = box.x() + box.width() - 1;
    const int bottom = box.y() + box.height() - 1;
    if (cellLayout) {
        painter.drawLine(box.x(), box.y(), right, box.y());
        painter.drawLine(box.x(), bottom, right, bottom);
    }
    if (first)
        painter.drawLine(box.x(), box.y(), box.x(), bottom);
    if (last)
        painter.drawLine(right, box.y(), right, bottom);
}

// The bar's rectangle is kept in the piece. The hatching goes over the colour, and an item split
// into several pieces gets a yellow strip 3 pixels wide beside the bar.
void ShowTimeAsBar(QPainter& painter, const TvdAppointment& item, TvdApptDrawItem& piece, bool wide)
{
    const QRect bar(piece.Rect.x(), piece.Rect.y(), wide ? 6 : 1, piece.Rect.height());
    piece.BarRect = bar;
    painter.fillRect(bar, ToQColor(item.ShowTimeAsColor()));
    if (item.NoOverlap())
        painter.fillRect(bar, QBrush(Qt::black, Qt::BDiagPattern));
    if (item.DrawItems().Count() > 1)
        painter.fillRect(QRect(bar.x() + bar.width(), bar.y(), 3, bar.height()), ToQColor(clYellow));
}

void SizingHandles(QPainter& painter, const TvdAppointment& item)
{
    for (const QRect& handle : {item.GetTopSizeRect(), item.GetBottomSizeRect()}) {
        if (handle.isEmpty())
            continue;
        painter.fillRect(handle, Qt::white);
        painter.setPen(Qt::black);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, hence the
        // smaller rectangle to stay inside the handle.
        painter.drawRect(handle.adjusted(0, 0, -1, -1));
    }
}

// The index must be valid; PaintAppointment checks it. The steps run from back to front, so moving
// one changes what covers what.
void PaintPiece(TvdAppointment& item, QPainter& painter, int index, bool dragSource)
{
    TvdApptDrawItem& piece = *item.DrawItems().GetItem(index);
    if (piece.Rect.isEmpty())
        return;
    IDayViewGrid* grid = item.Grid();
    IDayViewControl* view = grid ? grid->ViewControl() : nullptr;
    // Without a grid the item is laid out as in a time-slot view.
    const bool timeSlot = !grid || grid->IsTimeSlotView();
    const bool cellLayout = item.AllDay() || !timeSlot;
    const bool first = index == 0;
    const bool last = index == item.DrawItems().Count() - 1;
    const QRect box = piece.Rect;
    // Overwritten by each piece, so after painting a whole item it holds the last piece that was
    // not empty.
    item.ItemRect = box;

    const int barWidth = !cellLayout ? 6 : 1;
    const QRect title(box.x(), box.y(), box.width(), std::min(kTitleHeight, box.height()));
    if (grid && !dragSource) {
        TvdApptDrawInfo info;
        info.Item = &item;
        info.ItemRect = box;
        info.TextRect = title.adjusted(barWidth + 2, 0, 0, 0);
        info.Canvas = &painter;
        info.Text = item.GetDisplayText();
        info.Notes = item.Notes();
        grid->DrawAppt(info);
        // Leaving here skips the bar too, so the piece keeps its earlier BarRect.
        if (info.Handled)
            return;
    }

    const bool keepColour = view && view->KeepColorForAllDayEvent();
    const TColor fill = item.AllDay() && timeSlot && !keepColour ? clBtnFace : item.Color();
    painter.fillRect(box, ToQColor(fill));
    FrameLines(painter, box, cellLayout, first, last);
    if (view && (view->DayViewOptions() & dvoGradientFill))
        GradientFillRect(painter, title, clBtnHighlight, false, false, false, item.Color());
    // The content starts 2 pixels after the bar: for a time-slot box at x 100 with its 6-pixel
    // bar, at 108.
    PaintContent(item, painter, title.adjusted(barWidth + 2, 0, 0, 0), true, dragSource, false, index);
    const bool tall = box.height() > kTitleHeight;
    if (!cellLayout) {
        // The line under the title needs a height above 28, the notes band just one above 18. A
        // box at y 100 with height 60 has the line at 118 and the band from 119 to 159, its last
        // row.
        if (box.height() > kTitleHeight + 10) {
            painter.setPen(Qt::black);
            painter.drawLine(box.x(), box.y(), box.x() + box.width() - 1, box.y());
            painter.setPen(Qt::gray);
            painter.drawLine(box.x(), box.y() + kTitleHeight, box.x() + box.width() - 1, box.y() + kTitleHeight);
        }
        if (tall && !item.Notes().isEmpty()) {
            const QRect band(box.x() + barWidth, box.y() + kTitleHeight + 1, box.width() - barWidth,
                             box.height() - kTitleHeight - 1);
            painter.fillRect(band, ToQColor(item.NotesColor));
            painter.drawPixmap(band.x() + 2, band.y() + 1, EventIcon(QStringLiteral("VDNOTES")));
            painter.setPen(Qt::black);
            DrawWrappedText(painter, band.adjusted(20, 1, -2, -1), item.Notes());
        }
        DrawFrame3D(painter, box, clBtnHighlight, false, 1, clBtnShadow);
    }
    // Painted after the frames, since it shares their left edge and would otherwise be partly
    // covered.
    ShowTimeAsBar(painter, item, piece, !cellLayout);
    if (item.Selected && !dragSource) {
        if (timeSlot && !item.AllDay())
            SizingHandles(painter, item);
        else
            DrawFrame3D(painter, box, 0x800000, false, 2, 0x800000);
    }
    if (view && (view->DayViewOptions() & dvoApptShadow) && !dragSource)
        DrawShadow(box, &painter, clBlack, 3, 40);
    // Whitens everything painted so far; the share icon below comes later and keeps its full
    // colours.
    if (item.SuspendIndexing)
        AlphaFillRect(box, painter, clWhite, 50);
    if (item.IsShared())
        painter.drawPixmap(box.x(), box.y() + box.height() - 16, EventIcon(QStringLiteral("VDSHARE")));
}

} // namespace

void PaintContent(TvdAppointment& item, QPainter& painter, const QRect& rect, bool showAlarm, bool dragSource,
                  bool withDates, int pieceIndex)
{
    const TvdApptDrawItem* piece = item.DrawItems().GetItem(pieceIndex);
    // A piece too low for the notes band shows an icon instead. The limit matches the test for a
    // tall box in PaintPiece.
    const bool notesIcon = piece && piece->Rect.height() <= kTitleHeight;
    QList<QPixmap> icons;
    for (const QString& name : ContentIcons(item, showAlarm, notesIcon))
        icons << EventIcon(name);
    if (const QPixmap own = ItemIcon(item); !own.isNull())
        icons << own;
    // Font and pen are set before the owner's hook, which therefore starts with them on the same
    // painter.
    painter.setFont(ToQFont(item.Font()));
    painter.setPen(item.AllDay() ? Qt::black : ToQColor(item.Font().Color()));
    QString text = withDates ? TextWithDates(item) : item.GetDisplayText();
    if (IDayViewGrid* grid = item.Grid(); grid && !dragSource) {
        bool handled = false;
        grid->DrawApptContent(&item, &painter, handled, text, rect.adjusted(0, 1, 0, -1));
        if (handled)
            return;
    }
    int x = rect.x();
    for (const QPixmap& icon : icons) {
        painter.drawPixmap(x, rect.y() + (rect.height() - 16) / 2, icon);
        x += 17;
    }
    // The text takes what the icons leave. In a rectangle at x 108 with width 90, two icons move x
    // to 142, so the text starts at 143 and is 54 wide; longer text is cut with an ellipsis.
    const QRect textRect(x + 1, rect.y() + 1, rect.x() + rect.width() - x - 2, rect.height() - 2);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
}

void PaintAppointment(TvdAppointment& item, QPainter& painter, int pieceIndex, bool dragSource)
{
    IDayViewGrid* grid = item.Grid();
    if (!item.Visible() || (grid && grid->Destroying()))
        return;
    TvdAppointments* appointments = item.Appointments();
    // A single piece is painted without being added to PaintedRects, and an index past the end
    // paints nothing. A negative index paints all pieces and records each rectangle, even an empty
    // one.
    if (pieceIndex >= 0) {
        if (pieceIndex < item.DrawItems().Count())
            PaintPiece(item, painter, pieceIndex, dragSource);
        return;
    }
    for (int i = 0; i < item.DrawItems().Count(); ++i) {
        PaintPiece(item, painter, i, dragSource);
        if (appointments)
            appointments->PaintedRects.append(item.DrawItems().GetItem(i)->Rect);
    }
}
