// The text of the control an address pop-up works on: a line, a memo or a
// rich-text editor; empty for any other control.
#pragma once
#include <QString>

class QWidget;

QString EditControlText(const QWidget* control);
