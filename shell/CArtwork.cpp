/*
 * Builds resource paths under ":/artwork/" and reads a piece whole, an unopenable one giving an
 * empty array.
 */
#include "shell/CArtwork.h"

#include <QFile>

namespace Artwork {

QString Path(const QString& name)
{
    return QStringLiteral(":/artwork/") + name;
}

QString FolderIconPath(int index)
{
    return Path(QStringLiteral("FOLDERICON_%1").arg(index));
}

QByteArray Data(const QString& name)
{
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace Artwork
