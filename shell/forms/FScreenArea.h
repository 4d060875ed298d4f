// The area windows are placed in: the primary screen's work area, or the
// whole virtual desktop when there are several screens.
#pragma once
#include <QRect>

namespace ScreenArea {
QRect WorkArea();
}
