// Paints the time bar into the grid that owns it.
#pragma once
#include "calendar/views/CvdTimeBar.h"

#include <QList>
#include <QStringList>

class QPainter;

// What the owning grid tells the bar for one paint.
struct TvdTimeBarCanvas {
    QStringList SlotTexts;      // one per row
    QList<int> RowHeights;      // one per row
    int Top = 0;                // the grid rectangle's top
    int Bottom = 0;             // the grid's bottom
    int LeftOffset = 0;         // the corner above the bar: from here
    int HeaderBottom = 0;       // down to the column header's bottom
    bool Printing = false;
    bool GradientFill = false;  // dvoGradientFill of the control
};

void PaintTimeBar(QPainter& painter, const TvdTimeBar& bar, const TvdTimeBarCanvas& canvas);
