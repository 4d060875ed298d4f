// Definitions sized to the printer: the title in every footer, the area only
// where one image fills a landscape page.
#include "calendar/views/CvdReportDefs.h"
#include "calendar/views/CvdReportSizing.h"

#include <gtest/gtest.h>

namespace {

// Runs SizeReportDefs over definition lists and compares image places and footers with the state
// before the call. Sizing supplies one fixed area, and Single appends a definition that shows
// either the day view or the planner. The built-in definitions go through both print kinds. The
// table then separates the cases where the area replaces an image's place from those where it does
// not.
TCalendarPrintSizing Sizing()
{
    TCalendarPrintSizing sizing;
    sizing.Footer1 = QStringLiteral("Sorla 2.0 (7)");
    sizing.Left = 24;
    sizing.Top = 24;
    sizing.Width = 897;
    sizing.Height = 693;
    return sizing;
}

TvdReportDef& Single(TvdReportDefs& defs, const char* className, bool planner)
{
    TvdReportDef& def = defs.Add();
    def.ReportClassName = QString::fromLatin1(className);
    def.DayViewPos.Visible = !planner;
    def.TaskGridPos.Visible = def.MonthPos.Visible = false;
    def.PlannerPos.Visible = planner;
    return def;
}

} // namespace

TEST(ReportSizing, BuiltInsKeepTheirPlacesAndTakeTheTitle)
{
    TvdReportDefs defs = BuiltInReportDefs();
    const TvdReportDefs before = defs;
    // Both print kinds run over the same list, so the second must also leave alone what the first
    // has already sized.
    SizeReportDefs(defs, Sizing(), false);
    SizeReportDefs(defs, Sizing(), true);
    for (int i = 0; i < defs.Count(); ++i) {
        EXPECT_EQ(defs.GetItem(i).Footer1, QStringLiteral("Sorla 2.0 (7)"));
        EXPECT_EQ(defs.GetItem(i).DayViewPos, before.GetItem(i).DayViewPos) << i;
        EXPECT_EQ(defs.GetItem(i).TaskGridPos, before.GetItem(i).TaskGridPos) << i;
        EXPECT_EQ(defs.GetItem(i).PlannerPos, before.GetItem(i).PlannerPos) << i;
    }
}

TEST(ReportSizing, OneImageOnALandscapePageTakesTheArea)
{
    // The same four numbers as in Sizing(), so a sized image must equal the whole area.
    const TReportImagePos sized{24, 24, 897, 693, true};
    const struct {
        const char* ClassName;
        bool PlannerDef;
        bool PlannerPrint;
        bool Sized;
        const char* Why;
    } cases[] = {
        {"TfrmRptBase", false, false, true, "day view alone, calendar print"},
        {"TfrmRptBase", true, true, true, "planner alone, planner print"},
        {"TfrmRptBase", true, false, false, "the calendar print leaves the planner's image"},
        {"TfrmRptLotusOrgStyle", false, false, false, "portrait layout keeps its place"},
        {"", false, false, false, "unknown layout keeps its place"},
    };
    for (const auto& c : cases) {
        TvdReportDefs defs;
        // Single returns a reference into defs, so a copy is needed here; a reference would show
        // the sized values and the comparison would prove nothing.
        const TvdReportDef original = Single(defs, c.ClassName, c.PlannerDef);
        SizeReportDefs(defs, Sizing(), c.PlannerPrint);
        const TvdReportDef& def = defs.GetItem(0);
        // The image is picked by how the definition was built, not by the print kind. That is how
        // the third case can look at the planner's image after a calendar print.
        const TReportImagePos& pos = c.PlannerDef ? def.PlannerPos : def.DayViewPos;
        const TReportImagePos& was = c.PlannerDef ? original.PlannerPos : original.DayViewPos;
        EXPECT_EQ(pos, c.Sized ? sized : was) << c.Why;
        EXPECT_EQ(def.TaskGridPos, original.TaskGridPos) << "hidden images stay as they are: " << c.Why;
    }
}
