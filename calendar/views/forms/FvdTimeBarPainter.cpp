/*
 * Paints the time bar in layers: background, plain selection, hour lines and labels, then the
 * shaded selection and the corner above. The bar supplies colours, fonts and row labels, while the
 * canvas supplies what the owning grid knows, such as row heights and whether it prints. The order
 * matters, as each layer covers or darkens what lies below it.
 */
#include "calendar/views/forms/FvdTimeBarPainter.h"

#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/model/forms/FvdFontBinding.h"
#include "calendar/views/CvdStyles.h"
#include "shell/forms/FSkinColours.h"

#include <QPainter>

namespace {

constexpr int kLabelFlags = Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine;

void DrawLabel(QPainter& painter, const QRect& rect, const QString& text)
{
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, kLabelFlags, shown);
}

void Background(QPainter& painter, const TvdTimeBar& bar, const TvdTimeBarCanvas& canvas)
{
    const QRect area(0, 0, bar.Width(), canvas.Bottom);
    // The plain fill comes first so that the bar is covered even when no gradient follows. A
    // style's gradient wins over the control's own gradient setting.
    painter.fillRect(area, ToQColor(bar.GetColor()));
    TvdStyle* style = bar.OwnerGrid() ? bar.OwnerGrid()->CurrentStyle() : nullptr;
    if (style)
        PaintGradient(painter, area, style->DayViewStyle().TimeBarCanvasStyle().Gradient());
    else if (canvas.GradientFill)
        GradientFillRect(painter, area, cl3DLight, true, false, true, bar.GetColor());
}

} // namespace

void PaintTimeBar(QPainter& painter, const TvdTimeBar& bar, const TvdTimeBarCanvas& canvas)
{
    painter.save();
    Background(painter, bar, canvas);
    // Paper shows no selection, and the empty rectangle switches off both ways of drawing it.
    const QRect selected = canvas.Printing ? QRect() : bar.GetSelectedTimeRect();
    if (!selected.isEmpty() && !bar.SelectedTimeIsShaded)
        painter.fillRect(selected, ToQColor(bar.SelectedTimeColor));

    // Font() is not a const method, hence the cast; it is only read here.
    QFont font = ToQFont(const_cast<TvdTimeBar&>(bar).Font());
    if (canvas.Printing)
        font.setPointSize(7);
    QFont hourFont = font;
    hourFont.setPointSize(16);
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    // Width 0 makes a cosmetic pen, one pixel wide at any scale.
    const QPen linePen(ToQColor(bar.LineColor()), 0);
    const QColor textColor = ToQColor(const_cast<TvdTimeBar&>(bar).Font().Color());
    const QList<TvdTimeBarRow> rows = bar.RowLabels(canvas.SlotTexts, FormatProfile());
    const int width = bar.Width();
    int y = canvas.Top;
    // Stops at the shorter of the two lists, so a missing height cannot be read past the end.
    for (int i = 0; i < rows.size() && i < canvas.RowHeights.size(); ++i) {
        const TvdTimeBarRow& row = rows.at(i);
        const int height = canvas.RowHeights.at(i);
        if (row.Line) {
            painter.setPen(linePen);
            painter.drawLine(row.LineLeft, y, width - 6 - 1, y);
        }
        painter.setPen(textColor);
        // QRect takes its second point as inside the rectangle. In a bar 60 wide, the line and the
        // label both end at x 53.
        DrawLabel(painter, QRect(QPoint(0, y + 1), QPoint(width - 6 - 1, y + height)), row.Label);
        if (!row.HourText.isEmpty()) {
            painter.setFont(hourFont);
            // The large hour text ends 20 pixels further left, leaving room for the row label, and
            // may reach down over the rows of its hour: with 2 slots of 20 pixels it has 40.
            DrawLabel(painter, QRect(QPoint(0, y + 1), QPoint(width - 26 - 1, y + bar.SlotsPerHour() * height)),
                      row.HourText);
            painter.setFont(font);
        }
        y += height;
    }
    // Shading comes after the labels because it darkens them too. It copies pixels back from the
    // target, so it works only when painting into a QImage.
    if (!selected.isEmpty() && bar.SelectedTimeIsShaded && painter.device()) {
        QImage part = painter.device()->devType() == QInternal::Image
                          ? static_cast<QImage*>(painter.device())->copy(selected)
                          : QImage();
        if (!part.isNull()) {
            DarkenBitmap(part, 30);
            painter.drawImage(selected.topLeft(), part);
        }
    }
    // Restoring before the corner is filled brings back the caller's brush, which is the one
    // wanted there.
    painter.restore();
    if (canvas.HeaderBottom > 0)
        painter.fillRect(QRect(QPoint(canvas.LeftOffset, 0), QPoint(width - 1, canvas.HeaderBottom - 1)),
                         painter.brush());
}
