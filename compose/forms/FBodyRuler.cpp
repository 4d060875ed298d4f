/*
 * Draws the ruler for the body and turns marker drags into paragraph formats. It stores no indent
 * itself: painting, hit tests and dragging read the caret paragraph's format, measured from
 * Origin. A press chooses the marker, moves apply the indent as they go, and the release applies
 * the last position and reports once through OnStyled.
 */
#include "compose/forms/FBodyRuler.h"

#include "compose/CBodyRuler.h"
#include "compose/forms/WPBody.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTextBlock>

namespace {
const int kMarkerHalf = 5;
const int kGrab = 6;
}

TBodyRuler::TBodyRuler(TWPBody* body, QWidget* parent) : QWidget(parent), FBody(body)
{
    setObjectName(QStringLiteral("WPRuler"));
    setFixedHeight(22);
    connect(body, &QTextEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
}

double TBodyRuler::PixelsPerCm() const
{
    return logicalDpiX() / 2.54;
}

int TBodyRuler::Origin() const
{
    // Both widgets are mapped to their common window, so neither has to be the other's parent.
    // With the viewport at 60, the ruler at 40 and a margin of 4, the origin is 24.
    const QPoint viewport = FBody->viewport()->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
    return viewport.x() + int(FBody->document()->documentMargin());
}

int TBodyRuler::LeftIndentX() const
{
    return Origin() + int(FBody->textCursor().blockFormat().leftMargin());
}

int TBodyRuler::FirstLineX() const
{
    return LeftIndentX() + int(FBody->textCursor().blockFormat().textIndent());
}

void TBodyRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    const int origin = Origin();
    QFont small = font();
    // The floor also covers fonts set in pixels, whose point size reads as -1.
    small.setPointSizeF(qMax(6.0, small.pointSizeF() - 2));
    painter.setFont(small);
    for (const TRulerTick& tick : RulerTicks(PixelsPerCm(), width() - origin)) {
        const int x = origin + tick.X;
        if (tick.Size == 2 && tick.Label > 0)
            painter.drawText(QRect(x - 10, 1, 20, 10), Qt::AlignCenter, QString::number(tick.Label));
        else
            painter.drawLine(x, height() - 8 - 2 * tick.Size, x, height() - 8);
    }
    painter.setBrush(palette().color(QPalette::Base));
    const int first = FirstLineX();
    painter.drawPolygon(QPolygon({{first - kMarkerHalf, 0}, {first + kMarkerHalf, 0}, {first, 6}}));
    const int left = LeftIndentX();
    const int bottom = height() - 1;
    painter.drawPolygon(QPolygon({{left - kMarkerHalf, bottom}, {left + kMarkerHalf, bottom}, {left, bottom - 6}}));
}

void TBodyRuler::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Without a first-line indent both markers share one x, so the upper half picks the first line
    // and the lower half the left indent.
    if (qAbs(at.x() - FirstLineX()) <= kGrab && at.y() < height() / 2)
        FDragging = TMarker::FirstLine;
    else if (qAbs(at.x() - LeftIndentX()) <= kGrab)
        FDragging = TMarker::Left;
    else
        FDragging = TMarker::None;
}

void TBodyRuler::mouseMoveEvent(QMouseEvent* event)
{
    if (FDragging != TMarker::None)
        DragTo(event->position().toPoint().x());
}

void TBodyRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (FDragging == TMarker::None)
        return;
    DragTo(event->position().toPoint().x());
    FDragging = TMarker::None;
    if (OnStyled)
        OnStyled();
}

// The left indent carries the first line with it; the first-line indent is
// kept relative to it.
void TBodyRuler::DragTo(int x)
{
    const double width = FBody->viewport()->width() - 2 * FBody->document()->documentMargin();
    QTextCursor cursor = FBody->textCursor();
    QTextBlockFormat format;
    if (FDragging == TMarker::Left) {
        format.setLeftMargin(SnappedIndent(x - Origin(), PixelsPerCm(), width));
    } else {
        const double left = cursor.blockFormat().leftMargin();
        // The text indent counts from the left margin: a snapped 40 with a margin of 60 gives -20,
        // a hanging first line.
        format.setTextIndent(SnappedIndent(x - Origin(), PixelsPerCm(), width) - left);
    }
    // Only the property set above is merged, so the paragraphs keep their other settings.
    cursor.mergeBlockFormat(format);
    update();
}
