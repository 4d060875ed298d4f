// A message file shown on its own: read and checked before a window opens,
// and the caption its window and "&Window" menu item carry.
#pragma once
#include <QString>

class TmsMessage;

// Reads the file; false with the reason when it cannot be read or holds no
// message (no header lines).
bool LoadMessageFile(const QString& fileName, TmsMessage& message, QString* error);
// "subject, from sender name".
QString FileMessageCaption(const TmsMessage& message);
// The caption cut to 60 characters with "..." after a longer one.
QString WindowMenuItemCaption(const QString& caption);
