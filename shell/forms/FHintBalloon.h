// The skinned hint balloon next to a point: information, notice or warning,
// shown in the pop-up notice window without taking the focus from its owner.
#pragma once
#include <QPoint>
#include <QString>

class QWidget;
class TSkin;

// Kind 0 information ("i", green), 1 notice ("*", orange), any other a
// warning ("!", red). Placed 24 pixels below the point and kept inside the
// work area. Always true.
bool ShowHintBalloon(QWidget* form, const QPoint& point, const QString& message, int kind, const TSkin& skin);
// The warning about the characters a file name cannot hold, at the pointer.
void ShowInvalidFileNameHint(QWidget* form, const TSkin& skin);
