// Folders the program makes for itself end in ".tavosys" on disk; on screen the
// system part of a path is shown in angle brackets ("<System>").
#pragma once
#include <QString>

// File form to display form, in place.
void DecodeSystemFolderName(QString& path);
// Display form to file form, in place.
void EncodeSystemFolderName(QString& path);
