// A recording "xdg-open" put first on PATH for the life of the object: each
// call appends its arguments, one a line, to a file.
#pragma once
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

class TRecordingOpener {
public:
    TRecordingOpener()
        : FSavedPath(qgetenv("PATH"))
    {
        const QString bin = FTemp.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile script(bin + QStringLiteral("/xdg-open"));
        if (script.open(QIODevice::WriteOnly))
            script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + QFile::encodeName(Record()) + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin) + ':' + FSavedPath);
    }
    ~TRecordingOpener() { qputenv("PATH", FSavedPath); }

    QString Record() const { return FTemp.filePath(QStringLiteral("opened.txt")); }

    // The arguments recorded so far, waiting up to ms for a first call.
    QStringList Opened(int ms = 0) const
    {
        const QDeadlineTimer deadline(ms);
        while (!QFile::exists(Record()) && !deadline.hasExpired())
            QThread::msleep(20);
        QFile file(Record());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir FTemp;
    QByteArray FSavedPath;
};
