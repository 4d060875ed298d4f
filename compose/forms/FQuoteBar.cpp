/*
 * Paints a narrow strip with a fixed caption on a gradient; the colour fields are read afresh at
 * each paint, so a change to one shows only at the next repaint.
 */
#include "compose/forms/FQuoteBar.h"

#include "shell/forms/FSkinColours.h"
#include "shell/forms/FtwDrawing.h"

#include <QPainter>

TQuoteBar::TQuoteBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PnlQuoteBar"));
    setFixedWidth(20);
}

void TQuoteBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, ToQColor(Back));
    GradientFill(painter, area, From, 255, 2, To);
    QFont font = painter.font();
    font.setPointSize(14);
    painter.setFont(font);
    painter.setBrush(Qt::NoBrush);
    const QString text = QStringLiteral("Quote Bar");
    // A dark copy under a white one reads on any gradient.
    painter.setPen(Qt::black);
    DrawRotatedText(painter, area, area.left() + 4, text, 90, area.bottom() - 8);
    painter.setPen(Qt::white);
    // Two pixels left of and below the black copy; drawn last, so the white lies on top.
    DrawRotatedText(painter, area, area.left() + 2, text, 90, area.bottom() - 6);
}
