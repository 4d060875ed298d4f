/*
 * Finds the files that a name, a pattern or a list of names stands for, and supplies the commands
 * and the property texts of the menu shown for them. It only reads the file system; carrying out a
 * verb is left to the caller.
 */
#include "shell/CItemProp.h"

#include "foundation/CTranslate.h"
#include "foundation/FProcs.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

const QList<TItemCommand>& ItemCommands()
{
    // Built on the first call, so the captions are translated once, at that moment. ItemCommandOf
    // returns pointers into this list, which stay valid because it never changes.
    static const QList<TItemCommand> commands = {
        {ItemVerbs::Open, SorlaTr("Open"), SorlaTr("Opens the file with the program the desktop chooses")},
        {ItemVerbs::OpenFolder, SorlaTr("Open Containing Folder"),
         SorlaTr("Shows the file in its folder in the file manager")},
        {ItemVerbs::CopyPath, SorlaTr("Copy Path"), SorlaTr("Copies the file's full path to the clipboard")},
        {ItemVerbs::Rename, SorlaTr("Rename"), SorlaTr("Renames the file")},
        {ItemVerbs::Properties, SorlaTr("Properties"), SorlaTr("Shows the file's name, size, type and date")},
    };
    return commands;
}

const TItemCommand* ItemCommandOf(const QString& verb)
{
    for (const TItemCommand& command : ItemCommands())
        if (command.Verb.compare(verb, Qt::CaseInsensitive) == 0)
            return &command;
    return nullptr;
}

QStringList ItemsOfFile(const QString& file)
{
    const QFileInfo info(file);
    const QString name = info.fileName();
    // Only the last part of the path is looked at, so a "*" in a folder's name is not expanded.
    if (!name.contains(u'*') && !name.contains(u'?'))
        return info.isFile() ? QStringList{info.absoluteFilePath()} : QStringList();
    const QDir folder = info.absoluteDir();
    QStringList items;
    for (const QString& match : folder.entryList({name}, QDir::Files | QDir::Hidden, QDir::Name))
        items << folder.absoluteFilePath(match);
    return items;
}

QStringList ItemsOfFiles(const QString& folder, const QStringList& names)
{
    QStringList items;
    const QDir dir(folder);
    for (const QString& name : names) {
        // Names of the one folder only: a path that leaves it is no item of it.
        if (name.isEmpty() || name.contains(u'/'))
            continue;
        const QFileInfo info(dir.absoluteFilePath(name));
        // Folders and missing names drop out here without a report.
        if (info.isFile())
            items << info.absoluteFilePath();
    }
    return items;
}

TItemProperties ItemPropertiesOf(const QString& path)
{
    const QFileInfo info(path);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    // The values must keep the order of the fields in TItemProperties.
    return {info.fileName(), QDir::toNativeSeparators(info.absolutePath()), FormatByteSize(info.size()),
            QStringLiteral("%1 (%2)").arg(type.comment(), type.name()), info.lastModified()};
}
