/*
 * Gives frameless windows a title strip and lets the window system move or resize them. The strip
 * is laid out once, its gradient is painted on the window itself, and mouse presses are passed in
 * by the window's event filter.
 */
#include "calendar/views/forms/FPimWindowFrame.h"

#include "calendar/views/CPimWindowEdges.h"
#include "shell/forms/FSkinColours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

void LayOutPimTitle(QWidget& strip, QLabel& caption, QToolButton& menu, QToolButton& close)
{
    strip.setObjectName(QStringLiteral("PnlTop"));
    strip.setFixedHeight(18);
    close.setObjectName(QStringLiteral("BtnClose"));
    close.setText(QStringLiteral("X"));
    menu.setObjectName(QStringLiteral("BtnMenu"));
    menu.setText(QStringLiteral("\u25BE"));
    for (QToolButton* b : {&menu, &close}) {
        b->setAutoRaise(true);
        b->setFixedSize(16, 16);
    }
    auto* row = new QHBoxLayout(&strip);
    row->setContentsMargins(0, 0, 1, 0);
    row->setSpacing(0);
    // The stretch gives the caption what the fixed parts leave: in a strip 200 wide that is 200 -
    // 1 - 16 - 16 = 167.
    row->addWidget(&caption, 1);
    row->addWidget(&menu);
    row->addWidget(&close);
}

void PaintPimTitle(QWidget& window, const QRect& title, TColor colour)
{
    QPainter painter(&window);
    QLinearGradient gradient(title.topLeft(), title.topRight());
    gradient.setColorAt(0, ToQColor(colour));
    gradient.setColorAt(1, ToQColor(BlendColor(colour, 14737632)));
    painter.fillRect(title, gradient);
}

bool PimWindowPress(QWidget& window, QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto* press = static_cast<QMouseEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    // A widget embedded in a parent normally has no window handle of its own, so its presses are
    // not taken and go on to the widget.
    if (press->button() != Qt::LeftButton || !window.windowHandle())
        return false;
    // The press position is relative to the watched widget, but the edges are those of the window:
    // (5, 4) in a child placed at (10, 18) becomes (15, 22).
    const Qt::Edges edges = PimWindowEdges(window.size(), widget->mapTo(&window, press->position().toPoint()));
    if (edges)
        window.windowHandle()->startSystemResize(edges);
    else
        window.windowHandle()->startSystemMove();
    return true;
}
