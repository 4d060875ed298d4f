/*
 * Cuts the bytes of both directions into lines, writes them to the optional file and hands them to
 * OnLine. Each direction keeps its unfinished line and last end character in FSides between calls,
 * so a line may arrive in pieces; FLock guards these and the file.
 */
#include "IMAPTrace.h"

#include "foundation/CReplaceFile.h"

#include <QDateTime>
#include <QLocale>

TIMAPTrace::TIMAPTrace(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    FFile.setFileName(fileName);
    // Asked before open, which creates the file: permissions are set only on a new one.
    bool existed = FFile.exists();
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Append))
        return; // tracing goes on without the file
    if (!existed)
        SetPrivateFilePermissions(fileName);
    WriteFrame("  *** Session started : ");
}

TIMAPTrace::~TIMAPTrace()
{
    if (FFile.isOpen())
        WriteFrame("  *** Session finished : ");
}

void TIMAPTrace::WriteFrame(const char* what)
{
    QDateTime now = QDateTime::currentDateTime();
    QLocale locale;
    QString stamp = locale.toString(now, QLocale::ShortFormat) + QStringLiteral(", ")
        + locale.toString(now.time(), QLocale::LongFormat);
    FFile.write("\r\n\r\n" + QByteArray(what) + stamp.toUtf8() + "\r\n\r\n");
    FFile.flush();
}

void TIMAPTrace::Add(bool client, const char* data, qint64 count)
{
    QList<QByteArray> finished;
    {
        QMutexLocker lock(&FLock);
        TSide& side = FSides[client ? 0 : 1];
        bool ended = false;
        for (qint64 i = 0; i < count; ++i) {
            char c = data[i];
            if (c != '\r' && c != '\n') {
                side.LastEnd = 0;
                side.Line.append(c == '\0' ? ' ' : c);
                continue;
            }
            // CR LF, LF CR, CR CR and CR CR LF end one line each.
            if (side.LastEnd == 0) {
                finished.append(side.Line);
                side.Line.clear();
                side.LastEnd = c;
                ended = true;
            } else if (c != side.LastEnd) {
                // The second half of a pair ends nothing and clears the state: "a" CR LF CR LF
                // gives "a" and then an empty line, even when one call ends with the CR and the
                // next begins with the LF.
                side.LastEnd = 0;
            }
        }
        if (FFile.isOpen()) {
            for (const QByteArray& line : finished)
                FFile.write((client ? "C: " : "S: ") + line + "\r\n");
            if (ended)
                FFile.flush();
        }
    }
    if (OnLine)
        for (const QByteArray& line : finished)
            if (!line.isEmpty())
                OnLine(client, line);
}
