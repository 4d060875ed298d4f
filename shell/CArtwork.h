// The program's own pictures and sounds, kept in Qt resources under their
// names: "SPLASH", "TRAYICON_0", "TRAYICONNEW_1" to "TRAYICONNEW_4",
// "TRAYICONCHECK_1" to "TRAYICONCHECK_6", "FOLDERICON_0" to "FOLDERICON_24"
// (the folder tree's icon numbers) and the new-mail sound "SOUND1".
#pragma once
#include <QByteArray>
#include <QString>

namespace Artwork {

// The resource path of a named piece (":/artwork/TRAYICON_0").
QString Path(const QString& name);
// The folder tree's icon of that number.
QString FolderIconPath(int index);
// The bytes of a named piece; empty when there is none.
QByteArray Data(const QString& name);

} // namespace Artwork
