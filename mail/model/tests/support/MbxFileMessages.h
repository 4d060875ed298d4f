// Messages in a mailbox's ".mbx", counted by their separator lines and read
// without loading the index: a running program may be writing either.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

inline int MbxFileMessages(const QString& mbx)
{
    QFile file(mbx);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.readAll();
    return int(text.startsWith("From ")) + int(text.count("\nFrom "));
}
