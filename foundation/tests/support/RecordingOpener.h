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
        QStringList lines = Recorded();
        while (lines.isEmpty() && !deadline.hasExpired()) {
            QThread::msleep(20);
            lines = Recorded();
        }
        return lines;
    }

private:
    // The whole lines written so far: the shell makes the file before the
    // opener's arguments are in it.
    QStringList Recorded() const
    {
        QFile file(Record());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray text = file.readAll();
        text.truncate(text.lastIndexOf('\n') + 1);
        return QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir FTemp;
    QByteArray FSavedPath;
};
