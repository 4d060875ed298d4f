// What the ingestor tests share: running the python3 reader over mailboxes.
#pragma once
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include "SorlaTestPaths.h"

// The reader's JSON for the given mailbox files; empty with error set when it failed.
inline QJsonObject ReadMailboxesWithPython(const QStringList& files, QString* error)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{SORLA_TEST_DATA + QStringLiteral("/read_mailboxes.py")} + files);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
