/*
 * Paints header rows from the bounds, colours and captions the model gives, refreshing the
 * captions' widths before drawing them. DrawHeaders runs DrawHeader over the family, then frames
 * the whole area on top. Hidden rows, rows whose family is updating and rows at most one pixel
 * wide are skipped.
 */
#include "calendar/model/forms/FvdResourceHeaderPainter.h"

#include "calendar/model/CvdResources.h"
#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/model/forms/FvdFontBinding.h"
#include "shell/forms/FSkinColours.h"

#include <QPainter>

namespace {

// The dark line at x and the light one beside it read as a groove; both stop short of the row's
// edges, running from 2 to 17 in a 20-pixel row at 0.
void Divider(QPainter& painter, int x, const QRect& bounds)
{
    const int top = bounds.y() + 2;
    const int bottom = bounds.y() + bounds.height() - 3;
    painter.setPen(ToQColor(clBtnShadow));
    painter.drawLine(x, top, x, bottom);
    painter.setPen(ToQColor(clBtnHighlight));
    painter.drawLine(x + 1, top, x + 1, bottom);
}

} // namespace

void DrawHeader(TvdResourceHeader& header, QPainter& painter, const TvdImageList* images)
{
    if (!header.IsHeaderShown() || header.Headers().HeadersUpdating())
        return;
    const QRect bounds = header.GetBoundsRect();
    if (bounds.width() <= 1)
        return;
    painter.save();
    painter.fillRect(bounds, ToQColor(header.Color()));
    DrawFrame3D(painter, bounds, clBtnHighlight, false, 1, clBtnShadow);
    TvdCaptions& captions = header.Captions();
    if (captions.Count() > 0 && header.CaptionVisible()) {
        // Both calls must come before Widths is read below, or the cells could keep sizes from an
        // earlier header width.
        captions.SetClientWidth(header.Width);
        captions.SizeWidths();
        painter.setFont(ToQFont(header.Font()));
        int left = bounds.x();
        for (int i = 0; i < captions.Count(); ++i) {
            const QRect cell(left, bounds.y(), captions.Widths().value(i), bounds.height());
            if (header.ShadeHeading())
                GradientFillRect(painter, cell.adjusted(1, 1, -1, -1), cl3DLight, false, false, false, header.Color());
            painter.setPen(ToQColor(header.Font().Color()));
            DrawImageText(painter, cell.adjusted(2, 1, -2, -1), captions.Strings().at(i), 0, false,
                          int(header.TextPos()), nullptr, header.ImageIndex(), images);
            left += cell.width();
            // The last cell gets no divider. With two 50-pixel cells from 0, the lines fall at 49
            // and 50, on either side of the boundary.
            if (i + 1 < captions.Count())
                Divider(painter, left - 1, bounds);
        }
    }
    painter.restore();
}

void DrawHeaders(TvdResourceHeaders& headers, QPainter& painter, const TvdImageList* images)
{
    for (int i = 0; i < headers.Count(); ++i)
        DrawHeader(*headers.GetItem(i), painter, images);
    if (!headers.HeaderArea.isEmpty())
        DrawFrame3D(painter, headers.HeaderArea, clBtnShadow, false, 1, clBtnHighlight);
}
