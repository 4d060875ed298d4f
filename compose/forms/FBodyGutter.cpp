/*
 * Draws paragraph numbers beside the body and tells which number lies at a given height. Painting
 * and LineAt walk the same blocks with the same scroll shift and table test, so the two must
 * change together. Scrolling and editing both trigger a repaint.
 */
#include "compose/forms/FBodyGutter.h"

#include "compose/forms/WPBody.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

namespace {
const int kPadding = 4;

// Paragraphs of table cells get no number: their boxes lie inside the cells.
bool InTable(const QTextBlock& block)
{
    return QTextCursor(block).currentTable() != nullptr;
}
}

TBodyGutter::TBodyGutter(TWPBody* body) : QWidget(body), FBody(body)
{
    setObjectName(QStringLiteral("WPGutter"));
    connect(body->verticalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(body->document(), &QTextDocument::contentsChanged, this, qOverload<>(&QWidget::update));
}

int TBodyGutter::GutterWidth() const
{
    // At least two digits, so the width does not jump between 9 and 10 paragraphs. With 250
    // paragraphs and 7-pixel digits it is 2 * 4 + 7 * 3 = 29.
    const int digits = int(QString::number(qMax(1, FBody->document()->blockCount())).size());
    return 2 * kPadding + fontMetrics().horizontalAdvance(u'9') * qMax(2, digits);
}

int TBodyGutter::LineAt(int y) const
{
    QAbstractTextDocumentLayout* layout = FBody->document()->documentLayout();
    const int scroll = FBody->verticalScrollBar()->value();
    for (QTextBlock block = FBody->document()->begin(); block.isValid(); block = block.next()) {
        if (InTable(block))
            continue;
        const QRectF box = layout->blockBoundingRect(block).translated(0, -scroll);
        // The bottom is excluded, so touching boxes never both match: a box from 120 to 140
        // scrolled by 100 answers for 20 to 39.
        if (y >= box.top() && y < box.bottom())
            return block.blockNumber() + 1;
    }
    return 0;
}

void TBodyGutter::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QAbstractTextDocumentLayout* layout = FBody->document()->documentLayout();
    const int scroll = FBody->verticalScrollBar()->value();
    const int line = fontMetrics().height();
    for (QTextBlock block = FBody->document()->begin(); block.isValid(); block = block.next()) {
        if (InTable(block))
            continue;
        const QRectF box = layout->blockBoundingRect(block).translated(0, -scroll);
        if (box.bottom() < event->rect().top())
            continue;
        if (box.top() > event->rect().bottom())
            break;
        // Skipped table paragraphs still count: after paragraph 1 and four one-paragraph cells the
        // next number is 6.
        painter.drawText(QRect(0, int(box.top()), width() - kPadding, line), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(block.blockNumber() + 1));
    }
}
