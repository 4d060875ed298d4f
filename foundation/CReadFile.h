// A whole file read in one call, for the many small files a run reads one
// after another (message files, word databases): a file device costs several
// calls to the system per file more than this does.
#pragma once
#include <QByteArray>
#include <QString>

// Reads path to its end into data. False, with error (when given) saying why,
// when it cannot be opened or read or is a folder; data is then empty.
bool ReadWholeFile(const QString& path, QByteArray& data, QString* error = nullptr);
