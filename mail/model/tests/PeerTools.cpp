/*
 * Feeds bytes to an outside program and returns what it prints, and turns byte texts into readable
 * failure messages. RunPython goes through RunPeer, so a failed start or a bad exit is reported to
 * the running test either way. FirstDifference prints its excerpts with the PrintTo for bytes.
 */
#include "PeerTools.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sstream>

QByteArray RunPeer(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return {};
    }
    process.write(input);
    // Signals the end of the input; a program that reads stdin to its end would otherwise go on
    // waiting.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    QByteArray out = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return out;
}

QByteArray RunPython(const QByteArray& script, const QByteArray& input)
{
    return RunPeer(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script)}, input);
}

bool PeerAvailable(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"';
    for (char c : bytes) {
        uchar u = static_cast<uchar>(c);
        if (u >= 32 && u < 127)
            *os << c;
        else
            *os << "\\x" << "0123456789abcdef"[u >> 4] << "0123456789abcdef"[u & 15];
    }
    *os << '"';
}

std::string FirstDifference(const QByteArray& ours, const QByteArray& theirs)
{
    if (ours == theirs)
        return {};
    qsizetype i = 0;
    // When one text is the beginning of the other, i stops at the shorter size.
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i])
        ++i;
    std::ostringstream os;
    os << "sizes " << ours.size() << " and " << theirs.size() << ", first difference at " << i << ": ours ";
    // Up to 20 bytes of lead, 60 at most: i = 50 shows bytes 30 to 89, i = 5 starts at 0.
    PrintTo(ours.mid(std::max<qsizetype>(0, i - 20), 60), &os);
    os << " theirs ";
    PrintTo(theirs.mid(std::max<qsizetype>(0, i - 20), 60), &os);
    return os.str();
}
