// The sample scripts the program brings along, written into the scripts
// folder when the setup wizard asks for them.
#pragma once
#include <QString>
#include <QStringList>

// The samples as blocks of lines, each starting with "{### " and its name.
QStringList BuiltInScriptLines();

// Writes every block to folder + name + ".tav" (replacing what is there).
// The report: "Scripts installed on <now>:", the file names written, "###".
// A file that cannot be written is left out of the report and named in
// failures; the others are still written.
QStringList SaveBuiltInScripts(const QString& folder, QStringList* failures = nullptr);
