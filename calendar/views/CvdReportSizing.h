// Report definitions sized to the printer before a calendar print: the title
// as Footer1 and the view's image given the printable area's size.
#pragma once
#include "shell/IPrintTargets.h"

class TvdReportDefs;

// planner: PlannerPos takes the size, else DayViewPos and TaskGridPos do;
// but only in a definition whose one visible image that is, on a landscape
// layout. The built-in layouts place two or three images side by side (and
// one is portrait): one large rectangle would print them over one another
// or past the page, so they keep their places.
void SizeReportDefs(TvdReportDefs& defs, const TCalendarPrintSizing& sizing, bool planner);
