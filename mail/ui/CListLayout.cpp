/*
 * Derives line height, pane size and visible parts from the input alone, with an early return for
 * the narrow layout.
 */
#include "mail/ui/CListLayout.h"

#include <algorithm>
#include <cstdlib>

TListLayoutPlan PlanListLayout(const TListLayoutInput& in)
{
    TListLayoutPlan plan;
    const int font = std::abs(in.FontHeight);
    plan.Narrow = in.Narrow;
    plan.Size = in.Size;
    if (in.Narrow) {
        // A font height of 11 or -11 gives 38, or 57 with the user column.
        plan.LineHeight = in.UserColumnVisible ? font * 3 + 24 : font * 2 + 16;
        plan.MessageBorders = true;
        plan.SortStrip = true;
        if (in.DocksEqual && in.Size < 1) {
            plan.Size = 200;
            plan.StoreSize = true;
        }
        return plan;
    }
    plan.Header = true;
    plan.HorizontalGrid = plan.VerticalGrid = in.Grid;
    // At font 11 and icon height 16, one line gives 16 and two give 30.
    plan.LineHeight = in.IndexLines == 1 ? std::max(font + 4, in.IconHeight) : font * in.IndexLines + 8;
    plan.HalfEach = in.Size <= 0 && in.DocksEqual;
    plan.Widen = in.WasNarrow;
    return plan;
}
