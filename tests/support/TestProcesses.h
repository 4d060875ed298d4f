// Processes a test started without a handle on them: a detached opener runs
// on its own, and what it does shows only once it has ended.
#pragma once
#include <QDir>
#include <QFile>
#include <QString>

namespace TestProcesses {

// Whether a process runs the program or script at path (with any arguments).
// A detached start has run its program by the time the call that started it
// returns, so none found after that means none is still to act.
inline bool Runs(const QString& path)
{
    const QByteArray wanted = QFile::encodeName(path);
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        entry.toInt(&number);
        if (!number)
            continue;
        QFile command(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        if (!command.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& argument : command.readAll().split('\0'))
            if (argument == wanted)
                return true;
    }
    return false;
}

} // namespace TestProcesses
