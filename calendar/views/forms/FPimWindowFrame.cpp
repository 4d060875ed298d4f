#include "calendar/views/forms/FPimWindowFrame.h"

#include "calendar/views/CPimWindowEdges.h"
#include "shell/forms/FSkinColours.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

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
    if (press->button() != Qt::LeftButton || !window.windowHandle())
        return false;
    const Qt::Edges edges = PimWindowEdges(window.size(), widget->mapTo(&window, press->position().toPoint()));
    if (edges)
        window.windowHandle()->startSystemResize(edges);
    else
        window.windowHandle()->startSystemMove();
    return true;
}
