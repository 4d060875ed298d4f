// The template file format: header lines with "%marker%:" values above the
// first line holding "%body%", the body below it. Reading and writing only;
// the collection of files is TtwTemplates.
#pragma once
#include "shell/IPimServices.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The values of a template file's lines; Styled only from an "%html%" line.
TTemplateValues ParseTemplateLines(const QStringList& lines);

// The lines of a template file: the header values in the format's order (a
// blank value is left out), "%html%" for a styled body, "%body%", the body.
QStringList TemplateFileLines(const TTemplateValues& values);

// The file's bytes: UTF-8 lines, each ended by CR LF.
QByteArray TemplateFileText(const TTemplateValues& values);

// Writes the file through a temporary copy; false with the reason.
bool WriteTemplateFile(const QString& path, const TTemplateValues& values, QString* error);
