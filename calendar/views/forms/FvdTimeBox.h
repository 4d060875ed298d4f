// A time combo box that completes what is typed ("9" → "09:00") as the user
// types, shared by the editors that take times.
#pragma once
#include <QString>
#include <functional>

class QComboBox;
class QObject;
class QWidget;

// An editable time box named name; completion is ours, not the list's.
QComboBox* NewTimeBox(QWidget* parent, const char* name);

// changed gets the completed text of each edit and the text of each chosen
// entry; context ends the connections.
void ConnectTimeBox(QComboBox* box, QObject* context, const std::function<void(const QString&)>& changed);
