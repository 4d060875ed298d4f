/*
 * Drawing routines shared by the calendar's painters: cells with image and text, wrapped text,
 * frames, fills, shadows, gradients, arrows and bitmap shading. DrawImageText is the centre of the
 * cell part: ImageSize tells how much room the image needs, DrawCellImage draws it, and the text
 * takes what remains. Translucent fills go through AlphaFillRect and gradients through
 * GradientFillRect. In the outline, line and brush routines a colour of -1 keeps what the painter
 * already has.
 */
#include "calendar/model/forms/FvdDrawing.h"

#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTextUtils.h"
#include "calendar/model/forms/FvdImageList.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FtwDrawing.h"

#include <QBitmap>
#include <QPolygon>
#include <QTextLayout>

namespace {

// A rectangle given by its four sides, far edges outside.
QRect Sides(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// The room the image takes; an empty size means there is none. A bitmap goes before the image
// list, but is drawn at the list's image size when a list is given.
QSize ImageSize(bool strip, const QPixmap* bitmap, int imageIndex, const TvdImageList* images)
{
    if (bitmap && !bitmap->isNull())
        return images ? QSize(images->Width, images->Height) : bitmap->size();
    if (images && imageIndex >= 0) {
        const int n = images->Count();
        // A strip has one pixel between images: three of 16 pixels need 50.
        return QSize(strip ? n * images->Width + n - 1 : images->Width, images->Height);
    }
    return QSize();
}

// Needs either a usable bitmap or a list; DrawImageText calls it only when ImageSize found one of
// them.
void DrawCellImage(QPainter& painter, const QRect& rect, const QPoint& at, bool strip, const QPixmap* bitmap,
                   int imageIndex, const TvdImageList* images)
{
    if (bitmap && !bitmap->isNull()) {
        painter.drawPixmap(QRect(at, images ? QSize(images->Width, images->Height) : bitmap->size()), *bitmap);
        return;
    }
    if (!strip) {
        images->Draw(painter, at.x(), at.y(), imageIndex);
        return;
    }
    const int right = rect.x() + rect.width();
    // Stops before an image that would cross the right edge: from x 3 with 16-pixel images and an
    // edge at 40, those at 3 and 20 are drawn and the one at 37 is not.
    for (int i = imageIndex, x = at.x(); i < images->Count() && x + images->Width <= right; ++i) {
        images->Draw(painter, x, at.y(), i);
        x += images->Width + 1;
    }
}

} // namespace

int CellTextFlags(int alignment)
{
    // The position in the table is the alignment code, so the order must stay: 0 to 2 are left,
    // centre and right at mid-height, 3 to 8 the top and bottom variants. Other codes fall back to
    // 0.
    static const int kFlags[] = {
        Qt::AlignLeft | Qt::AlignVCenter,    Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
        Qt::AlignRight | Qt::AlignTop,       Qt::AlignLeft | Qt::AlignTop,        Qt::AlignLeft | Qt::AlignBottom,
        Qt::AlignRight | Qt::AlignBottom,    Qt::AlignHCenter | Qt::AlignTop,     Qt::AlignHCenter | Qt::AlignBottom,
    };
    return alignment >= 0 && alignment <= 8 ? kFlags[alignment] : kFlags[0];
}

void DrawImageText(QPainter& painter, const QRect& rect, const QString& text, int length, bool strip, int alignment,
                   const QPixmap* bitmap, int imageIndex, const TvdImageList* images)
{
    painter.save();
    // A length of 0 or less means the whole text. The cut comes before the escaping, so length
    // counts the caller's characters; escaping is needed because the text is drawn with mnemonics
    // on, where a single ampersand would underline the next letter.
    const QString shown = EscapeAmpersands(length > 0 ? text.left(length) : text);
    QRect textRect = rect;
    const QSize size = ImageSize(strip, bitmap, imageIndex, images);
    if (!size.isEmpty()) {
        const QPoint at(rect.x() + (shown.isEmpty() ? 2 : 3), rect.y() + (rect.height() - size.height()) / 2);
        DrawCellImage(painter, rect, at, strip, bitmap, imageIndex, images);
        // Only the left edge moves. With a 16-pixel image in a rectangle starting at 0, the image
        // is at 3 and the text begins at 21.
        textRect.setLeft(at.x() + size.width() + 2);
    }
    if (!shown.isEmpty()) {
        // Measured with the same mnemonic flag as the drawing, so that escaped ampersands do not
        // count double.
        const QString elided = painter.fontMetrics().elidedText(shown, Qt::ElideRight, textRect.width(),
                                                                Qt::TextShowMnemonic);
        painter.drawText(textRect, CellTextFlags(alignment) | Qt::TextSingleLine | Qt::TextShowMnemonic, elided);
    }
    painter.restore();
}

void DrawImageTextChecked(QPainter& painter, const QRect& rect, const QString& text, int length, bool strip,
                          int alignment, const QPixmap* bitmap, int imageIndex, const TvdImageList* images)
{
    if (!RectIsEmpty(rect))
        DrawImageText(painter, rect, text, length, strip, alignment, bitmap, imageIndex, images);
}

void DrawWrappedText(QPainter& painter, const QRect& rect, const QString& text)
{
    // Word-wrapped lines while they fit; the last one that fits ends in an ellipsis
    // when text is left over.
    const QFontMetrics metrics = painter.fontMetrics();
    QTextLayout layout(text, painter.font());
    layout.beginLayout();
    QStringList lines;
    // Only whole lines are placed: a height of 50 with lines of 16 gives three, and a rectangle
    // lower than one line gives none.
    for (int y = 0; y + metrics.height() <= rect.height();) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width must be set before the line's start and length are read, since it decides
        // where the line breaks.
        line.setLineWidth(rect.width());
        lines.append(text.mid(line.textStart(), line.textLength()));
        y += metrics.height();
        // When no further line fits and text remains, this line is rebuilt from its start with all
        // the remaining text, so that eliding shows there is more.
        if (y + metrics.height() > rect.height() && line.textStart() + line.textLength() < text.size())
            lines.last() = metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, rect.width());
    }
    layout.endLayout();
    painter.save();
    painter.setClipRect(rect);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(rect.x(), rect.y() + i * metrics.height(), rect.width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, lines.at(i).trimmed());
    painter.restore();
}

void DrawRectOutline(QPainter& painter, const QRect& rect, TColor color)
{
    painter.save();
    if (color != -1)
        painter.setPen(ToQColor(color));
    const int r = rect.x() + rect.width();
    const int b = rect.y() + rect.height();
    // The far sides run at x + width and y + height, one pixel outside the QRect. A caller that
    // wants the outline inside passes a smaller rectangle, as the draw panel does.
    painter.drawPolyline(QPolygon({rect.topLeft(), QPoint(rect.x(), b), QPoint(r, b), QPoint(r, rect.y()), rect.topLeft()}));
    painter.restore();
}

void DrawFrame3D(QPainter& painter, const QRect& rect, TColor topColor, bool flag, int width, TColor bottomColor)
{
    painter.save();
    // With flag set, all four sides take bottomColor and the raised look is gone.
    const QColor top = ToQColor(flag ? bottomColor : topColor);
    const QColor bottom = ToQColor(bottomColor);
    int l = rect.x(), t = rect.y(), r = rect.x() + rect.width() - 1, b = rect.y() + rect.height() - 1;
    // Each turn draws one ring and moves a pixel inwards, so width is the frame's thickness.
    for (int i = 0; i < width; ++i, ++l, ++t, --r, --b) {
        painter.setPen(top);
        painter.drawPolyline(QPolygon({QPoint(l, b), QPoint(l, t), QPoint(r, t)}));
        painter.setPen(bottom);
        painter.drawPolyline(QPolygon({QPoint(r, t), QPoint(r, b), QPoint(l - 1, b)}));
    }
    painter.restore();
}

QIcon BitmapToIcon(const QPixmap& bitmap)
{
    if (bitmap.isNull())
        return QIcon();
    // Fast scaling mixes no colours, so the transparent colour is still exact when the mask is
    // made from it.
    QPixmap sized = bitmap.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    sized.setMask(sized.createMaskFromColor(QColor(128, 128, 0)));
    return QIcon(sized);
}

void FillRectWithBrush(QPainter& painter, const QRect& rect, TColor color, const QPixmap* pattern, bool blend,
                       int opacity)
{
    const QBrush saved = painter.brush();
    QBrush brush = saved;
    if (color != -1)
        brush.setColor(ToQColor(color));
    // A painter without a brush would fill nothing, so the style becomes solid.
    if (brush.style() == Qt::NoBrush)
        brush.setStyle(Qt::SolidPattern);
    if (pattern && !pattern->isNull())
        brush.setTexture(*pattern);
    // Blending uses the brush's colour alone; a pattern shows only in the opaque fill.
    if (blend)
        AlphaFillRect(rect, painter, FromQColor(brush.color()), opacity);
    else
        painter.fillRect(rect, brush);
    painter.setBrush(saved);
}

void DrawLine(QPainter& painter, const QPoint& from, const QPoint& to, int width, TColor color)
{
    const QPen saved = painter.pen();
    QPen pen = saved;
    if (width != -1)
        pen.setWidth(width);
    if (color != -1)
        pen.setColor(ToQColor(color));
    painter.setPen(pen);
    painter.drawLine(from, to);
    painter.setPen(saved);
}

void DrawRectangle(QPainter& painter, const QRect& rect)
{
    // A one-pixel pen draws the far sides one pixel beyond the given size, so shrinking keeps the
    // outline inside: a width of 10 from 0 covers 0 to 9.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void AlphaFillRect(const QRect& rect, QPainter& painter, TColor color, int opacity)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    QColor c = ToQColor(color);
    // Opacity runs from 0, invisible, to 255, solid; values outside are clamped.
    c.setAlpha(ClampByte(opacity));
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(rect, c);
    painter.restore();
}

void DrawShadow(const QRect& rect, QPainter* painter, TColor color, int width, int opacity)
{
    if (!painter || !IsRectValid(rect))
        return;
    const int l = rect.x(), t = rect.y(), r = rect.x() + rect.width(), b = rect.y() + rect.height();
    // A bar at the right and one below, both set in from the near corner. For a box of 100 by 50
    // at the origin and width 4, they cover x 100 to 104 from y 3 to 50, and x 4 to 104 from y 50
    // to 55. They meet at y 50 without overlapping, so the translucent corner is not darkened
    // twice.
    AlphaFillRect(Sides(r, t + width - 1, r + width, b), *painter, color, opacity);
    AlphaFillRect(Sides(l + width, b, r + width, b + width + 1), *painter, color, opacity);
}

int GradientFillRect(QPainter& painter, const QRect& rect, TColor color1, bool inset, bool reverse, bool horizontal,
                     TColor color2)
{
    // The size is checked after the inset, so a rectangle two pixels wide or high is left undrawn
    // and gives 0.
    const QRect area = inset ? rect.adjusted(1, 1, -1, -1) : rect;
    if (area.width() <= 0 || area.height() <= 0)
        return 0;
    const TColor start = reverse ? color2 : color1;
    const TColor end = reverse ? color1 : color2;
    // One colour step for each pixel along the gradient's direction.
    const int steps = horizontal ? area.width() : area.height();
    GradientFill(painter, area, ColorToRGB(start), steps, horizontal ? 1 : 0, ColorToRGB(end));
    return 1;
}

int PaintGradient(QPainter& painter, const QRect& rect, const TvdGradient& gradient)
{
    if (!gradient.Apply())
        return 0;
    // The extra row above and below cancels the inset there, so the gradient fills the full height
    // and leaves one pixel free at the left and right.
    return GradientFillRect(painter, rect.adjusted(0, -1, 0, 1), gradient.StartColor(), true, false,
                            IsHorizontalDirection(gradient.GradientStyle()), gradient.EndColor());
}

TVertexColor ColorToVertex(TColor color)
{
    int r, g, b;
    SplitColor(ColorToRGB(color), r, g, b);
    // Widens each channel from 8 to 16 bits: 255 becomes 65280.
    return {quint16(r * 256), quint16(g * 256), quint16(b * 256)};
}

void DrawArrow(QPainter& painter, const QPoint& point, int size, int direction, TColor color)
{
    // Directions are 0 up, 1 down, 2 left and otherwise right. The point is the tip for up, the
    // middle of the base for down, and the top left corner of the triangle's box for the other
    // two. Size 6 gives a base of 6 and a depth of 3.
    const int x = point.x(), y = point.y(), h = size / 2;
    QPolygon triangle;
    switch (direction) {
    case 0:
        triangle = QPolygon({QPoint(x, y), QPoint(x + h, y + h), QPoint(x - h, y + h)});
        break;
    case 1:
        triangle = QPolygon({QPoint(x, y + h), QPoint(x - h, y), QPoint(x + h, y)});
        break;
    case 2:
        triangle = QPolygon({QPoint(x + h, y + size), QPoint(x, y + h), QPoint(x + h, y)});
        break;
    default:
        triangle = QPolygon({QPoint(x, y), QPoint(x + h, y + h), QPoint(x, y + size)});
        break;
    }
    painter.save();
    painter.setPen(ToQColor(color));
    painter.setBrush(ToQColor(color));
    painter.drawPolygon(triangle);
    painter.restore();
}

void DrawMoreIndicator(QPainter& painter, int x, int y, int direction, TColor color)
{
    painter.save();
    painter.setBrush(ToQColor(color));
    DrawRectangle(painter, Sides(x, y, x + 23, y + 8));
    DrawArrow(painter, QPoint(x + 5, y + 2), 6, direction, 0);
    // Keeps the three dots level with the arrow's base, which is the lower edge when it points up
    // and the upper edge when it points down.
    const int top = direction == 0 ? y + 4 : y + 2;
    for (int left : {x + 12, x + 15, x + 18})
        painter.fillRect(QRect(left, top, 2, 2), Qt::black);
    painter.restore();
}

namespace {

void ShadeBitmap(QImage& bitmap, const std::function<int(int)>& channel)
{
    // Three bytes a pixel let one loop treat all channels alike, whatever their order; an alpha
    // channel is lost here.
    bitmap = bitmap.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar* line = bitmap.scanLine(y);
        // Counts colour bytes only, as a scan line may end in padding.
        for (int i = 0; i < bitmap.width() * 3; ++i)
            line[i] = uchar(channel(line[i]));
    }
}

} // namespace

void DarkenBitmap(QImage& bitmap, int n)
{
    // Takes n/255 of the channel away: 0 changes nothing, 255 gives black, and 200 with n 51
    // becomes 160.
    ShadeBitmap(bitmap, [n](int c) { return ClampByte(c - n * c / 255); });
}

void LightenBitmap(QImage& bitmap, int n)
{
    // Adds n/255 of the distance to white: 200 with n 51 becomes 211, and 255 gives white.
    ShadeBitmap(bitmap, [n](int c) { return ClampByte(c + n * (255 - c) / 255); });
}

int MaxMonthNameWidth(const QPainter& painter)
{
    int widest = 0;
    // Measured in the painter's current font, so the caller must set that first.
    for (const QString& name : FormatProfile().LongMonthNames)
        widest = std::max(widest, painter.fontMetrics().horizontalAdvance(name));
    return widest;
}
