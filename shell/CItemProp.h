// The context menu of saved files without its window: which files a name or a
// pattern stands for, the menu's commands and the properties it shows. The
// menu offers what a desktop does without running anything.
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// The commands of the menu by their verbs, in menu order.
namespace ItemVerbs {
inline const QString Open = QStringLiteral("open");
inline const QString OpenFolder = QStringLiteral("openfolder");
inline const QString CopyPath = QStringLiteral("copypath");
inline const QString Rename = QStringLiteral("rename");
inline const QString Properties = QStringLiteral("properties");
} // namespace ItemVerbs

struct TItemCommand {
    QString Verb;
    QString Caption;
    QString Help;
};

// The menu's commands in order; "Open" is the default one.
const QList<TItemCommand>& ItemCommands();
// The command of a verb; null when the menu has no such verb.
const TItemCommand* ItemCommandOf(const QString& verb);

// The existing files that file stands for: itself, or with "*" or "?" in its
// name every matching file of its folder, sorted by name.
QStringList ItemsOfFile(const QString& file);
// The existing files among names in folder, in the given order.
QStringList ItemsOfFiles(const QString& folder, const QStringList& names);

// What the properties show of one file.
struct TItemProperties {
    QString Name;
    QString Folder;
    QString Size;     // "1,234 bytes"
    QString Type;     // the type's description and its MIME name
    QDateTime Modified;
};
TItemProperties ItemPropertiesOf(const QString& path);
