// "Save Message": the program's save dialog with the message types.
#pragma once
#include <QString>

class QWidget;

// The chosen file, its path cleaned; empty when the dialog was cancelled.
// asText: the text type is chosen and ".txt" added to a bare name.
QString AskSaveMessageFile(QWidget* parent, const QString& folder, const QString& proposedName, bool asText);
