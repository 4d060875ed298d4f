// The calendar controls' small pictures, drawn here under their resource
// names: "VDGRIDNEXT", "VDGRIDPREV" (10 x 12 title arrows) and "VDDOWNARROW"
// (the date edit's drop-down mark), "PLANNER_LEFT" and "PLANNER_RIGHT" (the
// planner's year buttons), and the task pad's "VDDOC", "VDTASKCLOSE",
// "VDTASKCLOSE2" and "VDTASKOPEN2" (16 x 16). An unknown name gives an empty
// picture.
#pragma once
#include <QPixmap>
#include <QString>

QPixmap VdBitmap(const QString& name);
