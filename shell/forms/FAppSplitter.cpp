/*
 * Lets one neighbouring control be resized with the mouse; the bar reaches that control through
 * the ControlSize and SetControlSize callbacks. A press records the pointer position and the size,
 * moves compute the new size from those two, and the release settles whether the control counts as
 * snapped. A double click goes to Snap, which shares FSnapped and FRestore with the drag.
 */
#include "shell/forms/FAppSplitter.h"

#include "shell/forms/FtwDrawing.h"

#include <QMouseEvent>
#include <QPainter>

TSnapSplitter::TSnapSplitter(const QString& name, bool vertical, int grows, QWidget* parent)
    : QWidget(parent), FVertical(vertical), FGrows(grows)
{
    setObjectName(name);
    SetVertical(vertical);
}

void TSnapSplitter::SetVertical(bool vertical)
{
    FVertical = vertical;
    setCursor(vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    if (vertical) {
        setFixedWidth(5);
        // setFixedHeight pins both height limits, so a bar turned from horizontal must have them
        // released or it would stay 5 pixels high.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        setFixedHeight(5);
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void TSnapSplitter::Snap()
{
    if (!ControlSize || !SetControlSize)
        return;
    if (!FSnapped) {
        FRestore = ControlSize();
        SetControlSize(0);
        FSnapped = true;
    } else {
        // With no size to go back to, for instance after loading a restore size of 0, the control
        // opens at 150.
        SetControlSize(FRestore > 0 ? FRestore : 150);
        FSnapped = false;
    }
    Changed();
}

void TSnapSplitter::SetSnapped(bool snapped, int restoreSize)
{
    FSnapped = snapped;
    FRestore = restoreSize;
    if (snapped && SetControlSize)
        SetControlSize(0);
}

int TSnapSplitter::Along(const QPointF& global) const
{
    // Global positions stay comparable while the bar moves under the pointer.
    return int(FVertical ? global.x() : global.y());
}

void TSnapSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !ControlSize)
        return;
    FDragging = true;
    FPressPos = Along(event->globalPosition());
    FPressSize = ControlSize();
}

void TSnapSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!FDragging || !SetControlSize)
        return;
    // Pressed at 500 with size 200 and FGrows -1, a pointer at 530 gives 200 - 30 = 170; at 750
    // the result, -50, becomes 0.
    const int size = std::max(0, FPressSize + FGrows * (Along(event->globalPosition()) - FPressPos));
    SetControlSize(size);
}

void TSnapSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    if (!FDragging)
        return;
    FDragging = false;
    mouseMoveEvent(event);
    const int size = ControlSize();
    // Dragged shut: the same as a snap, keeping the size it had for the way back.
    if (size == 0 && !FSnapped) {
        FSnapped = true;
        FRestore = FPressSize;
    } else if (size > 0)
        FSnapped = false;
    Changed();
}

void TSnapSplitter::mouseDoubleClickEvent(QMouseEvent*)
{
    Snap();
}

void TSnapSplitter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor face = palette().color(QPalette::Window);
    GradientFill(p, rect(), face.lighter(108), 8, FVertical ? 1 : 0, face.darker(112));
    // A grip in the middle tells where to grab.
    p.setPen(palette().color(QPalette::Mid));
    const QPoint c = rect().center();
    for (int i = -2; i <= 2; ++i)
        FVertical ? p.drawPoint(c.x(), c.y() + i * 3) : p.drawPoint(c.x() + i * 3, c.y());
}

void TSnapSplitter::Changed()
{
    if (OnPositionChanged)
        OnPositionChanged();
}
