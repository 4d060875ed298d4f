// The calendar family's drag and size cursors, by their screen identifiers.
#pragma once
#include <QCursor>

constexpr int crVdNoDrag = -1200;
constexpr int crVdSizeDown = -1300;
constexpr int crVdSizeUp = -1400;
constexpr int crVdDrag = -1500;

// The cursor of that identifier; the arrow for an unknown one.
QCursor VdCursor(int id);
