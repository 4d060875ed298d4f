/*
 * Starts helper programs through QProcess. Opening a target detaches and reports only the launch,
 * while the other two calls block the calling thread.
 */
#include "platform/CDesktopShell.h"

#include <QFileInfo>
#include <QProcess>

namespace DesktopShell {

bool OpenWithDesktop(const QString& target)
{
    if (target.isEmpty())
        return false;
    // A relative path could read as an option of the opener.
    const QString argument = target.startsWith(u'-') ? QFileInfo(target).absoluteFilePath() : target;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {argument});
}

bool HasDefaultOpener(const QString& mimeType)
{
    if (mimeType.isEmpty())
        return false;
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // Taking longer than 10 seconds counts as having no opener, like a crash or a nonzero exit
    // code.
    if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    // A successful exit is not enough: blank output means that no default is set.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

int RunAndWait(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // -1 means no time limit, here and in the wait below.
    if (!process.waitForStarted(-1))
        return -1;
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

} // namespace DesktopShell
