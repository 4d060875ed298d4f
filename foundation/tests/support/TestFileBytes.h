// Whole-file reads and writes for tests that compare bytes on disk.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>

// The file's bytes, or "<missing>" when it cannot be opened.
inline QByteArray ReadFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline bool WriteFileBytes(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The permission bits of a file, or -1 when it does not exist.
inline int FileModeOf(const QString& path)
{
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}
