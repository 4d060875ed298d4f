// Where a press on a borderless note or diary window grabs it: within 16
// pixels of an edge it resizes there, anywhere else it moves the window.
#pragma once
#include <QPoint>
#include <QSize>
#include <Qt>

constexpr int kPimGripWidth = 16;

// The edges to resize at the point (corners first); none: move the window.
Qt::Edges PimWindowEdges(const QSize& window, const QPoint& point);
