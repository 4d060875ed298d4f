#include "shell/CSoundPlayer.h"

#include "foundation/CReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// A player reads files, not resources: the resource is written out once.
QString FileForPlayer(const QString& path, const QString& tempFolder)
{
    if (!path.startsWith(QLatin1Char(':')))
        return path;
    const QString target = QDir(tempFolder).filePath(QFileInfo(path).fileName() + QStringLiteral(".wav"));
    if (QFileInfo::exists(target))
        return target;
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly) || !QDir().mkpath(tempFolder))
        return {};
    return ReplaceFile(target, source.readAll()) ? target : QString();
}

} // namespace

namespace SoundPlayer {

QString FindPlayer()
{
    for (const char* name : {"pw-play", "paplay", "aplay"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool Play(const QString& path, const QString& tempFolder)
{
    const QString player = FindPlayer();
    const QString file = FileForPlayer(path, tempFolder);
    if (player.isEmpty() || file.isEmpty())
        return false;
    // Absolute, so a name beginning with "-" is never read as an option.
    return QProcess::startDetached(player, {QFileInfo(file).absoluteFilePath()});
}

} // namespace SoundPlayer
