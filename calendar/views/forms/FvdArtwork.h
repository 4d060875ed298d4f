// The calendar controls' small pictures, drawn here under their resource
// names: "VDGRIDNEXT", "VDGRIDPREV" (10 x 12 title arrows) and "VDDOWNARROW"
// (the date edit's drop-down mark). An unknown name gives an empty picture.
#pragma once
#include <QPixmap>
#include <QString>

QPixmap VdBitmap(const QString& name);
