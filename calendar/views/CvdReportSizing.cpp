/*
 * Writes the print title into the definitions and, where one image has the page to itself,
 * stretches that image to the printable area. The layout's geometry decides whether a definition
 * qualifies.
 */
#include "calendar/views/CvdReportSizing.h"

#include "calendar/views/CvdReportDefs.h"
#include "calendar/views/CvdReportLayout.h"

namespace {

int VisibleImages(const TvdReportDef& def)
{
    int visible = 0;
    for (int section = 1; section <= 4; ++section)
        visible += def.SectionPos(section).Visible ? 1 : 0;
    return visible;
}

void Place(TReportImagePos& pos, const TCalendarPrintSizing& sizing)
{
    if (!pos.Visible)
        return;
    pos.Left = sizing.Left;
    pos.Top = sizing.Top;
    pos.Width = sizing.Width;
    pos.Height = sizing.Height;
}

bool Landscape(const TvdReportDef& def)
{
    const auto geometry = ReportLayoutGeometry(def.ReportClassName);
    // A class name without a known layout counts as not landscape, so its images keep their
    // places.
    return geometry && geometry->Landscape;
}

} // namespace

void SizeReportDefs(TvdReportDefs& defs, const TCalendarPrintSizing& sizing, bool planner)
{
    for (int i = 0; i < defs.Count(); ++i) {
        TvdReportDef& def = defs.GetItem(i);
        def.Footer1 = sizing.Footer1;
        if (VisibleImages(def) != 1 || !Landscape(def))
            continue;
        if (planner) {
            Place(def.PlannerPos, sizing);
        } else {
            // Place skips hidden images, so at most one of these two changes.
            Place(def.DayViewPos, sizing);
            Place(def.TaskGridPos, sizing);
        }
    }
}
