// The list's two layouts as numbers: the narrow layout (two or three text
// lines per message beside the preview, no header) and the column layout
// (a grid with a header above the preview). The window applies the plan.
#pragma once

struct TListLayoutInput {
    bool Narrow = true;
    // The stored pane size: the list's width (narrow) or height.
    int Size = 0;
    int FontHeight = 11;
    bool UserColumnVisible = false;
    int IndexLines = 1;
    bool Grid = false;
    // The two dock panels have the same width (narrow) or height (columns).
    bool DocksEqual = false;
    int IconHeight = 16;
    bool WasNarrow = false;
};

struct TListLayoutPlan {
    bool Narrow = true;
    int LineHeight = 17;
    bool Header = false;
    bool HorizontalGrid = false;
    bool VerticalGrid = false;
    bool SortStrip = false;
    bool MessageBorders = false;
    // The pane size to set; 0 leaves it.
    int Size = 0;
    // Size became 200 and is to be stored.
    bool StoreSize = false;
    // Columns without a size and equal docks: each dock half the area.
    bool HalfEach = false;
    // Coming from the narrow layout: widen the list by a pixel to re-layout.
    bool Widen = false;
};

TListLayoutPlan PlanListLayout(const TListLayoutInput& in);
