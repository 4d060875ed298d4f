/*
 * Tests which borders of a window a point lies near and returns the edges to resize.
 */
#include "calendar/views/CPimWindowEdges.h"

Qt::Edges PimWindowEdges(const QSize& window, const QPoint& point)
{
    // In a window 200 wide, x from 0 to 15 is left and 184 to 199 is right. Below a width of 32
    // both can hold, and the order of the tests decides.
    const bool left = point.x() < kPimGripWidth;
    const bool right = point.x() >= window.width() - kPimGripWidth;
    const bool top = point.y() < kPimGripWidth;
    const bool bottom = point.y() >= window.height() - kPimGripWidth;
    // Corners win over sides, in the order bottom-right, bottom-left, top-left, top-right.
    if (bottom && right)
        return Qt::BottomEdge | Qt::RightEdge;
    if (bottom && left)
        return Qt::BottomEdge | Qt::LeftEdge;
    if (top && left)
        return Qt::TopEdge | Qt::LeftEdge;
    if (top && right)
        return Qt::TopEdge | Qt::RightEdge;
    if (right)
        return Qt::RightEdge;
    if (left)
        return Qt::LeftEdge;
    if (bottom)
        return Qt::BottomEdge;
    if (top)
        return Qt::TopEdge;
    return {};
}
