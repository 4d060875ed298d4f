/*
 * Paints the header sections of the message list and the small pictures used beside them.
 * paintSection derives its tones from HeaderColour, lays down three gradient bands and two edge
 * lines, then draws either the model's image or a sort triangle with a shortened caption.
 * SetSortSections only stores what the triangles and tones show and asks for a repaint; it sorts
 * nothing. The artwork is drawn afresh on each call, with the clip and flag scaled from an 18-unit
 * grid so that they serve both sizes.
 */
#include "mail/ui/forms/FListHeader.h"

#include "mail/ui/CIndexModel.h"
#include "shell/CSkin.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FtwDrawing.h"

#include <QPainter>
#include <QPainterPath>

namespace {

TColor Grey(int n) { return MakeColor(n, n, n); }

} // namespace

TListHeader::TListHeader(const TSkin& skin, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), FSkin(skin)
{
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    // Taken from the palette once, here; a value assigned later shows at the next repaint.
    HeaderColour = FromQColor(palette().color(QPalette::Button));
}

void TListHeader::SetSortSections(int primary, int secondary, bool ascending, bool secondaryAscending)
{
    FPrimary = primary;
    FSecondary = secondary;
    FAscending = ascending;
    FSecondaryAscending = secondaryAscending;
    // A header is a scroll area, so its sections are painted on the viewport and that is what must
    // be updated.
    viewport()->update();
}

QString ShortenToFit(const QString& text, const QFontMetrics& metrics, int width, const QString& suffix)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QString shown = text;
    // Each round drops one character and measures the rest together with the suffix. At 10 pixels
    // a character and a width of 70, "Received" becomes "Rece...". When nothing fits, the suffix
    // alone is returned, even if it is wider than the room.
    while (!shown.isEmpty()) {
        shown.chop(1);
        if (metrics.horizontalAdvance(shown + suffix) <= width)
            break;
    }
    return shown + suffix;
}

QString TListHeader::FitCaption(const QString& caption, const QFontMetrics& metrics, int width)
{
    return ShortenToFit(caption, metrics, width, QStringLiteral("..."));
}

// Ascending points up, descending down. For x1 = 100, y0 = 1 and size 4 the corners lie at x 91,
// 95 and 99, between y 3 and 7.
QPolygon TListHeader::Triangle(int x1, int y0, int size, bool ascending)
{
    const int top = y0 + 2;
    const int bottom = y0 + size + 2;
    const int left = x1 - (2 * size + 1);
    const int right = x1 - 1;
    const int middle = x1 - (size + 1);
    if (ascending)
        return QPolygon({QPoint(middle, top), QPoint(right, bottom), QPoint(left, bottom)});
    return QPolygon({QPoint(left, top), QPoint(right, top), QPoint(middle, bottom)});
}

void TListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    // The section as the list lays it out: the gradient reaches 6 pixels
    // left and 3 right of the caption's room.
    const int x0 = rect.left() + 6;
    // QRect::right() is left + width - 1: a section 100 wide at 0 gives x0 = 6 and x1 = 96,
    // leaving 90 pixels for the caption while the gradient spans 0 to 99.
    const int x1 = rect.right() - 3;
    const int y0 = rect.top() + 1;
    const int y1 = rect.bottom();
    const bool primary = logicalIndex == FPrimary;
    const TColor h = HeaderColour;
    // The primary sort column differs only in the greys mixed in here; e follows through d, and
    // the drawing below is shared.
    const TColor l = BlendColor(h, Grey(primary ? 224 : 246));
    const TColor d = AddColors(h, Grey(primary ? 2 : 16));
    const TColor t = BlendColor(h, Grey(primary ? 210 : 232));
    const TColor e = BlendColor(d, Grey(224));

    // The painter serves the other sections too, so each way out from here must restore it. The
    // clip holds the caption and triangle inside this section.
    painter->save();
    painter->setClipRect(rect);
    // The bands meet without a gap: for a section 20 high at 0, the top one covers rows 0 to 3,
    // this one 4 to 16 and the bottom one 17 to 19. Neighbours share a tone, l at the upper joint
    // and d at the lower.
    GradientFill(*painter, QRect(QPoint(x0 - 6, y0 + 3), QPoint(x1 + 3, y1 - 3)), l, 32, 0, d);
    GradientFill(*painter, QRect(QPoint(x0 - 6, y0 - 1), QPoint(x1 + 3, y0 + 2)), t, 4, 0, l);
    GradientFill(*painter, QRect(QPoint(x0 - 6, y1 - 2), QPoint(x1 + 3, y1)), d, 4, 0, e);
    painter->setPen(ToQColor(AddColors(e, Grey(32))));
    painter->drawLine(x0 - 6, y0 - 1, x0 - 6, y1);
    painter->setPen(ToQColor(BlendColor(e, Grey(224))));
    painter->drawLine(x1 + 3, y0 - 1, x1 + 3, y1);

    const QVariant image = model() ? model()->headerData(logicalIndex, orientation(), TIndexModel::ImageRole) : QVariant();
    // A section with an image shows neither caption nor triangle, even when it is a sort column. A
    // missing or negative value means a caption.
    if (image.isValid() && image.toInt() >= 0) {
        painter->drawPixmap(x0, y0 + 1, ListArtwork::HeaderImage(image.toInt()));
        painter->restore();
        return;
    }
    // If both keys name the same section, the primary's size and direction win. The caption is
    // drawn afterwards with its full room, so a long one runs over the triangle.
    if (primary || logicalIndex == FSecondary) {
        painter->setPen(ToQColor(Grey(192)));
        painter->setBrush(Qt::white);
        painter->drawPolygon(Triangle(x1, y0, primary ? 4 : 3, primary ? FAscending : FSecondaryAscending));
    }
    const QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    painter->setPen(ToQColor(OwnTextColour ? TextColour : FSkin.MessageText));
    painter->setFont(font());
    const QString shown = FitCaption(caption, painter->fontMetrics(), x1 - x0);
    // drawText takes the baseline at this point, so the ascent is added to put the top of the text
    // at y0 + 1.
    painter->drawText(QPoint(x0, y0 + 1 + painter->fontMetrics().ascent()), shown);
    painter->restore();
}

// --- artwork ---

namespace {

QPixmap Canvas(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined until filled; transparency lets the background show
    // around the shapes.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void Envelope(QPainter& p, const QRect& r, const QColor& fill)
{
    p.setPen(QColor(90, 90, 110));
    p.setBrush(fill);
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.center());
    p.drawLine(r.topRight(), r.center());
}

void Clip(QPainter& p, int size)
{
    QPainterPath path;
    // Coordinates are on an 18-unit grid: at size 16, x = 11 lands at about 9.8. The negative
    // sweeps run clockwise, the first arc forming the lower bend and the second the upper.
    const qreal s = size / 18.0;
    path.moveTo(11 * s, 4 * s);
    path.lineTo(11 * s, 12 * s);
    path.arcTo(7 * s, 10 * s, 4 * s, 5 * s, 0, -180);
    path.lineTo(7 * s, 5 * s);
    path.arcTo(7 * s, 2 * s, 6 * s, 5 * s, 180, -180);
    path.lineTo(13 * s, 13 * s);
    p.setPen(QPen(QColor(80, 80, 90), 1.2 * s));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void Flag(QPainter& p, int size, const QColor& colour)
{
    const qreal s = size / 18.0;
    p.setPen(QPen(QColor(70, 70, 70), 1.2 * s));
    p.drawLine(QPointF(5 * s, 3 * s), QPointF(5 * s, 15 * s));
    p.setBrush(colour);
    // The pole is drawn with the pen above; the cloth is filled without an outline.
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(5.5 * s, 3 * s), QPointF(14 * s, 5.5 * s), QPointF(5.5 * s, 9 * s)}));
}

} // namespace

QPixmap ListArtwork::HeaderImage(int index)
{
    QPixmap pixmap = Canvas(18);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0: Clip(p, 18); break;
    case 1: Flag(p, 18, QColor(220, 60, 50)); break;
    case 2:
        p.setPen(QColor(90, 90, 90));
        p.setBrush(QColor(240, 190, 60));
        p.drawEllipse(QRectF(4.5, 4.5, 9, 9));
        break;
    // Any index without a case of its own gets the envelope, so the result is never blank.
    default: Envelope(p, QRect(3, 5, 12, 8), QColor(250, 250, 235)); break;
    }
    return pixmap;
}

QPixmap ListArtwork::RowBitmap(int index)
{
    static const QColor kStatus[] = {QColor(250, 235, 120), QColor(245, 245, 245), QColor(160, 210, 250),
                                     QColor(170, 230, 170), QColor(250, 190, 120), QColor(220, 200, 250),
                                     QColor(250, 170, 170), QColor(200, 200, 200)};
    QPixmap pixmap = Canvas(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The bound must match the number of colours in kStatus. Indexes 0 to 7 differ only in the
    // envelope's fill; an index that no branch takes yields a fully transparent pixmap.
    if (index >= 0 && index < 8) {
        Envelope(p, QRect(2, 4, 12, 8), kStatus[index]);
    } else if (index == 8) {
        Clip(p, 16);
    } else if (index == 9) {
        Flag(p, 16, QColor(220, 60, 50));
    } else if (index == 10 || index == 11) {
        p.setPen(QColor(70, 100, 160));
        p.setBrush(index == 10 ? QColor(190, 210, 250) : QColor(120, 160, 240));
        p.drawRoundedRect(QRectF(3, 3, 10, 10), 2, 2);
    } else if (index == 12) {
        p.setPen(QColor(150, 130, 40));
        p.setBrush(QColor(255, 240, 150));
        p.drawRect(QRect(3, 2, 10, 12));
        p.drawLine(5, 6, 11, 6);
        p.drawLine(5, 9, 11, 9);
    }
    return pixmap;
}
