// The frame's "&Window" menu: one item per open message window or composer,
// in the order they opened. Each item carries its window; a click reaches the
// mail controller's WindowMenuClick with the item's position.
#pragma once

class QAction;
class QObject;
class QString;
class TFrmApp;

// The window's item, the menu enabled; none while the frame has no menu.
QAction* AddOpenWindowItem(TFrmApp& frame, QObject* window, const QString& caption);
// The same, and the item goes with the window; the menu is disabled once empty.
QAction* AddClosingWindowItem(TFrmApp& frame, QObject* window, const QString& caption);
// The window of the item at the position; none past the end.
QObject* OpenWindowOfItem(const TFrmApp& frame, int position);
