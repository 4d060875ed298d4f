// A web server on 127.0.0.1 that logs every request it gets, for tests
// that show what a page asks of the network.
#pragma once
#include "shell/tests/forms/FormsTestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace FormsTest {

class TLoggingServer {
public:
    // Serves the files of folder (none: the current folder).
    explicit TLoggingServer(const QString& folder = QString())
    {
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        FProcess.setWorkingDirectory(folder);
        FProcess.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("--bind"),
                        QStringLiteral("127.0.0.1"), QStringLiteral("0")});
        // A guard for a busy machine, where the interpreter's start is slow.
        FormsTest::WaitFor([&] {
            FLog += QString::fromUtf8(FProcess.readAll());
            return FLog.contains(QLatin1String("port "));
        }, 60000);
        Port = FLog.section(QStringLiteral("port "), 1).section(u' ', 0, 0).toInt();
    }
    ~TLoggingServer()
    {
        FProcess.kill();
        FProcess.waitForFinished();
    }
    // The request lines logged so far.
    QStringList Requests()
    {
        FLog += QString::fromUtf8(FProcess.readAll());
        QStringList lines;
        for (const QString& line : FLog.split(u'\n'))
            if (line.contains(QLatin1String("\"GET ")) || line.contains(QLatin1String("\"POST ")))
                lines << line;
        return lines;
    }
    int Port = 0;

private:
    QProcess FProcess;
    QString FLog;
};

} // namespace FormsTest
