// Where a press grabs a borderless note or diary window.
#include "calendar/views/CPimWindowEdges.h"

#include <gtest/gtest.h>

namespace {

// A table of points in one window size is run through PimWindowEdges, and each answer is compared
// with the edges that should be grabbed, or none.
struct EdgeCase {
    QPoint at;
    Qt::Edges edges;
    const char* why;
};

TEST(PimWindowEdges, SixteenPixelsFromEachEdgeCornersFirst)
{
    // The last column is 217 and the last row 239. The right grip is therefore x 202 to 217 and
    // the bottom grip y 224 to 239, while the left grip is x 0 to 15. A point in two grips gives
    // both edges.
    const QSize window(218, 240);
    const EdgeCase kCases[] = {
        {{217, 239}, Qt::BottomEdge | Qt::RightEdge, "bottom-right corner"},
        {{202, 224}, Qt::BottomEdge | Qt::RightEdge, "15 pixels in from both"},
        {{0, 239}, Qt::BottomEdge | Qt::LeftEdge, "bottom-left corner"},
        {{3, 3}, Qt::TopEdge | Qt::LeftEdge, "top-left corner"},
        {{215, 2}, Qt::TopEdge | Qt::RightEdge, "top-right corner"},
        {{210, 100}, Qt::RightEdge, "right side"},
        {{15, 100}, Qt::LeftEdge, "left side, last pixel of the grip"},
        {{16, 100}, {}, "left side, first pixel past the grip"},
        {{100, 230}, Qt::BottomEdge, "bottom"},
        {{100, 0}, Qt::TopEdge, "top"},
        {{100, 100}, {}, "inside: moves the window"},
        {{201, 223}, {}, "16 pixels in from both"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(PimWindowEdges(window, c.at), c.edges) << c.why;
}

} // namespace
