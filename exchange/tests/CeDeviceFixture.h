// A device folder the Pocket PC tests fill: its registry name and empty
// databases, on the mounted volume or at the top.
#pragma once
#include "exchange/CCeFolderBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline void WriteDeviceIni(const QString& folder, const QString& name)
{
    QFile ini(QDir(folder).filePath(QStringLiteral("device.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[HKLM\\Ident]\nName=" + name.toUtf8() + "\nOrigName=PPC\n");
}

inline void WriteEmptyDatabase(const QString& folder, const QString& database)
{
    TCeFolderBackend::TDatabase db;
    db.Path = TCeFolderBackend::DatabaseFile(folder, database);
    QString error;
    ASSERT_TRUE(TCeFolderBackend::SaveDatabase(db, &error)) << error.toStdString();
}

// A device named name with the four Pocket Outlook databases.
inline void MakeDevice(const QString& folder, const QString& name, bool onVolume = true)
{
    QDir().mkpath(folder);
    if (onVolume)
        QDir(folder).mkpath(QStringLiteral("Storage/mxip_initdb.vol"));
    WriteDeviceIni(folder, name);
    for (const char* db : {"Contacts Database", "Appointments Database", "Tasks Database", "\\Categories Database"})
        WriteEmptyDatabase(folder, QString::fromLatin1(db));
}
