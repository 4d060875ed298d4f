// Small things the network workers share.
#pragma once
#include <QByteArrayList>
#include <QString>

#include <exception>

// Waits until the file's bytes are on disk; false when it cannot be opened or synced.
bool SyncFileToDisk(const QString& path);

// The text of any error the libraries raise.
QString ErrorText(const std::exception& e);

// The date and time as log headings show them.
QString LogDateTime();

// SetHeaderField that also works on a message without any header yet.
void PutHeaderField(QByteArrayList& lines, const QString& name, const QString& value);
