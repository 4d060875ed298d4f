// The small pictures of the Customize dialog's "Layout" page: each shows
// where the list and the preview pane stand, and a click on it chooses it.
#pragma once
#include <QPixmap>

class QAbstractButton;
class QLabel;
class QWidget;

// Layouts 0-2 as SetLayoutTabValues numbers them; 3 preview pane on, 4 off.
QPixmap LayoutPicture(int kind);
// A picture label that presses choice when clicked.
QLabel* LayoutPictureLabel(int kind, QAbstractButton* choice, QWidget* parent);
