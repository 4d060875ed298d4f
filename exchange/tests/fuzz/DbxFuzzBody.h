// One input of the ".dbx" reader's fuzz target: the bytes as a folder file
// and as "folders.dbx", every message read. Shared by the fuzz target and the
// test binary that replays the kept inputs.
#pragma once
#include "exchange/COEStore.h"

#include <QDir>
#include <QFile>

inline void ReadDbxInput(const QByteArray& data, const QString& folder)
{
    for (const char* name : {"folder.dbx", "folders.dbx"}) {
        const QString path = QDir(folder).filePath(QLatin1String(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(data);
        file.close();
        TOEIndex index;
        ReadOEIndex(path, index);
        TOEFile opened;
        if (!opened.Open(path))
            continue;
        for (const Toe5_MessageInfo& info : index.Messages)
            ReadOEMessageText(opened, info.MessageOffset);
    }
}
