/*
 * Paints a caption panel through an off-screen buffer and lets it float or be dragged. The setters
 * store a value and schedule a repaint; paintEvent then has PaintPanel fill FBuffer and copies it
 * to the screen in one go. Picture runs the same PaintPanel on a fresh pixmap, so both show the
 * same content. The blend setters go through UpdateBlend, which changes the window itself, and the
 * three mouse handlers share FMoving and FDragOffset during a drag.
 */
#include "calendar/model/forms/FvdDrawPanel.h"

#include "calendar/model/CvdSmallClasses.h"
#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/model/forms/FvdFontBinding.h"
#include "calendar/model/forms/FvdImageList.h"
#include "shell/forms/FSkinColours.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

int CellAlignment(TvdPanelAlignment alignment)
{
    // The drawing routines count 0 left, 1 centre, 2 right, while the enum has right before
    // centre, so a plain cast would swap the two.
    return alignment == taRightJustify ? 2 : (alignment == taCenter ? 1 : 0);
}

} // namespace

TvdDrawPanel::TvdDrawPanel(QWidget* parent) : QWidget(parent)
{
    resize(300, 100);
    // Qt no longer clears the background, so PaintPanel has to cover the whole rectangle, which
    // its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    BindFontToControl(FFont, this);
    BindFontToControl(FSubFont, this);
}

void TvdDrawPanel::SetCaption(const QString& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    update();
}

void TvdDrawPanel::SetSubCaption(const QString& value)
{
    FSubCaption = value;
    update();
}

void TvdDrawPanel::SetAlignment(TvdPanelAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    update();
}

void TvdDrawPanel::SetImageAlign(TImageAlign value)
{
    if (value == FImageAlign)
        return;
    FImageAlign = value;
    update();
}

void TvdDrawPanel::SetImageIndex(int value)
{
    if (value == FImageIndex)
        return;
    FImageIndex = value;
    update();
}

void TvdDrawPanel::SetImageList(TvdImageList* value)
{
    FImageList = value;
    update();
}

void TvdDrawPanel::SetFont(const TvdFont& value)
{
    FFont.Assign(value);
    BindFontToControl(FFont, this);
    update();
}

void TvdDrawPanel::SetSubFont(const TvdFont& value)
{
    FSubFont.Assign(value);
    BindFontToControl(FSubFont, this);
    update();
}

void TvdDrawPanel::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    update();
}

void TvdDrawPanel::SetGradient(TvdGradient* value)
{
    // A plain pointer that is not owned: the gradient must outlive the panel or be reset to null,
    // as painting dereferences it.
    FGradient = value;
    update();
}

void TvdDrawPanel::SetAlphaBlending(bool value)
{
    if (value == FAlphaBlending)
        return;
    FAlphaBlending = value;
    UpdateBlend();
}

void TvdDrawPanel::SetAlphaBlendValue(int value)
{
    // Clamped before the comparison, so 300 on a panel already at 255 counts as no change.
    value = qBound(0, value, 255);
    if (value == FAlphaBlendValue)
        return;
    FAlphaBlendValue = value;
    UpdateBlend();
}

// A blended panel floats as a topmost pop-up whose opacity is the blend value.
void TvdDrawPanel::UpdateBlend()
{
    if (FAlphaBlending) {
        // Changing window flags hides a widget, so its visibility is noted first and show() brings
        // it back.
        const bool shown = isVisible();
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // Qt takes opacity from 0 to 1; the default 210 gives about 0.82.
        setWindowOpacity(FAlphaBlendValue / 255.0);
        if (shown)
            show();
    } else if (isWindow()) {
        setWindowOpacity(1.0);
    }
    raise();
    update();
}

bool TvdDrawPanel::HasImage() const
{
    return FImageList && FImageIndex >= 0 && FImageIndex < FImageList->Count();
}

QPixmap TvdDrawPanel::Picture()
{
    QPixmap picture(size());
    QPainter painter(&picture);
    PaintPanel(painter);
    return picture;
}

void TvdDrawPanel::paintEvent(QPaintEvent*)
{
    // The buffer is kept between paints and replaced only when the size has changed.
    if (FBuffer.size() != size())
        FBuffer = QPixmap(size());
    {
        // The inner block ends this painter before the buffer is drawn to the screen.
        QPainter buffer(&FBuffer);
        PaintPanel(buffer);
    }
    QPainter(this).drawPixmap(0, 0, FBuffer);
}

void TvdDrawPanel::PaintPanel(QPainter& painter)
{
    const QRect client = rect();
    painter.fillRect(client, ToQColor(FColor));
    painter.setFont(ToQFont(FFont));
    painter.setPen(ToQColor(FFont.Color()));
    if (FGradient)
        PaintGradient(painter, client, *FGradient);
    // A blended pop-up floats over anything; a thin border keeps its edge visible.
    if (FAlphaBlending)
        DrawRectOutline(painter, client.adjusted(0, 0, -1, -1), clBtnShadow);
    const QRect area = client.adjusted(1, 1, -1, -1);
    const int imageWidth = FImageList && FImageIndex >= 0 ? FImageList->Width : 0;
    // On the left, image and caption share one call, so the caption starts after the image. On the
    // right the caption gets the whole area and the image is placed separately.
    if (FImageAlign == iaLeft) {
        DrawImageTextChecked(painter, area, FCaption, 0, false, CellAlignment(FAlignment), nullptr, FImageIndex,
                             FImageList);
    } else {
        DrawImageTextChecked(painter, area, FCaption, 0, false, CellAlignment(FAlignment), nullptr, -1, nullptr);
        if (FImageList && FImageIndex >= 0) {
            // On a panel 300 wide with 16-pixel images this spans x 279 to 297, and the image
            // itself starts at 281.
            const QRect imageRect(QPoint(area.right() + 1 - imageWidth - 4, area.top()),
                                  QPoint(client.right() + 1 - 2 - 1, area.bottom()));
            DrawImageTextChecked(painter, imageRect, QString(), 0, false, 2, nullptr, FImageIndex, FImageList);
        }
    }
    if (FSubCaption.isEmpty())
        return;
    painter.setFont(ToQFont(FSubFont));
    painter.setPen(ToQColor(FSubFont.Color()));
    // The strip for the sub-caption is widened by the image's room. With a 60-pixel text and a
    // 16-pixel image it is 80 wide and starts at 219 on a 300-pixel panel; left-aligned text then
    // ends just before the image's strip at 279.
    int width = painter.fontMetrics().horizontalAdvance(FSubCaption);
    if (FImageList && FImageIndex >= 0)
        width += imageWidth + 4;
    const QRect part(area.right() + 1 - width, area.top(), width, area.height());
    const bool leftOfImage = FImageAlign == iaRight && HasImage();
    DrawImageTextChecked(painter, part, FSubCaption, 0, false, leftOfImage ? 0 : 2, nullptr, -1, nullptr);
    // Puts the main font back for a derived panel that goes on drawing with this painter.
    painter.setFont(ToQFont(FFont));
}

void TvdDrawPanel::mousePressEvent(QMouseEvent* event)
{
    if (!FDragOnMouseDownMove || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // When the window system takes over the move, FMoving stays false and the handlers below do
    // nothing special.
    if (isWindow() && windowHandle() && windowHandle()->startSystemMove())
        return;
    FMoving = true;
    FDragOffset = event->position().toPoint();
}

void TvdDrawPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!FMoving) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The position is relative to the panel. Grabbed at x 10 with the pointer now at 15, the panel
    // moves 5 right and the pointer is over 10 again.
    move(pos() + event->position().toPoint() - FDragOffset);
}

void TvdDrawPanel::mouseReleaseEvent(QMouseEvent* event)
{
    FMoving = false;
    QWidget::mouseReleaseEvent(event);
}
