/*
 * Draws a table's flat look on top of Qt's own painting. The grid adds a sunken edge around its
 * viewport while flat, and its replaced horizontal header reads the grid's settings at each paint
 * to decide on raised separators. The setters therefore only store a value and ask for a repaint.
 */
#include "calendar/views/forms/FvdStringGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <qdrawutil.h>

class TvdStringGrid::THeader : public QHeaderView {
public:
    THeader(Qt::Orientation orientation, TvdStringGrid* grid) : QHeaderView(orientation, grid), FGrid(grid) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int index) const override
    {
        QHeaderView::paintSection(painter, rect, index);
        // Separators need all three: a flat grid, HeaderLine3D and visible grid lines.
        if (!FGrid->Flat() || !FGrid->HeaderLine3D() || !FGrid->showGrid())
            return;
        painter->save();
        // The usual separator colour is this same silver, which would vanish on a silver base, so
        // gray is used there.
        const bool silver = FGrid->palette().color(QPalette::Base) == QColor(192, 192, 192);
        const int right = rect.right();
        painter->setPen(silver ? Qt::gray : QColor(192, 192, 192));
        painter->drawLine(right - 2, rect.top() + 2, right - 2, rect.bottom() - 2);
        painter->setPen(FGrid->palette().color(QPalette::Button));
        painter->drawLine(right, rect.top(), right, rect.bottom());
        painter->setPen(Qt::white);
        // Drawn over the button-coloured line but two pixels shorter at each end, which leaves
        // that colour showing at top and bottom.
        painter->drawLine(right, rect.top() + 2, right, rect.bottom() - 2);
        painter->restore();
    }

private:
    TvdStringGrid* FGrid;
};

TvdStringGrid::TvdStringGrid(QWidget* parent) : QTableWidget(parent)
{
    setHorizontalHeader(new THeader(Qt::Horizontal, this));
}

void TvdStringGrid::SetFlat(bool value)
{
    FFlat = value;
    setFrameShape(value ? QFrame::NoFrame : QFrame::StyledPanel);
    viewport()->update();
}

void TvdStringGrid::SetHeaderLine3D(bool value)
{
    FHeaderLine3D = value;
    // The header paints on a viewport of its own, which updating the grid's would not reach.
    horizontalHeader()->viewport()->update();
}

void TvdStringGrid::paintEvent(QPaintEvent* event)
{
    QTableWidget::paintEvent(event);
    if (!FFlat)
        return;
    // Painted after the cells, so that they do not cover the edge.
    QPainter painter(viewport());
    qDrawShadeRect(&painter, viewport()->rect(), palette(), true, 1);
}
