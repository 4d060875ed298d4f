// Outside readers of a built message: Python's email package (defects,
// structure, decoded headers) and munpack (the attachments' bytes).
#pragma once
#include "SorlaTestPaths.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

inline QJsonObject CheckMessageFile(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QString(SORLA_SOURCE_DIR) + QStringLiteral("/compose/tests/data/check_message.py"), path});
    python.waitForFinished(60000);
    // Output that is no JSON, as when the script could not start, gives an empty object, so checks
    // on its values fail rather than crash.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

inline QJsonObject CheckMessageBytes(const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.eml"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    // Closing writes out what is still buffered; Python opens the file by its path and would
    // otherwise miss it. The folder lasts until the result has been read.
    file.close();
    return CheckMessageFile(path);
}

// The files munpack writes, by name.
inline QHash<QString, QByteArray> UnpackedFiles(const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.eml"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    const QString out = dir.filePath(QStringLiteral("out"));
    // munpack gets a folder of its own, so the message file itself does not turn up among the
    // unpacked ones.
    QDir().mkpath(out);
    QProcess munpack;
    munpack.start(QStringLiteral("munpack"), {QStringLiteral("-q"), QStringLiteral("-C"), out, path});
    munpack.waitForFinished(60000);
    QHash<QString, QByteArray> files;
    // When munpack wrote nothing, or could not be started, the result is empty.
    for (const QString& name : QDir(out).entryList(QDir::Files)) {
        QFile f(QDir(out).filePath(name));
        f.open(QIODevice::ReadOnly);
        files.insert(name, f.readAll());
    }
    return files;
}
