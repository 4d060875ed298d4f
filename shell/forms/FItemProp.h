// The context menu of saved files (attachments, file links of the message
// window): Open, Open Containing Folder, Copy Path, Rename and Properties for
// one file, a pattern or several files of one folder.
#pragma once
#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

// Modes: 0 shows the menu at point; 1 shows the properties; 2 runs the default
// command ("Open"); 3 runs the command named by verb (ItemVerbs). Rename sets
// renameChosen and renames nothing: the caller renames. False when no file
// matches (or the verb is unknown): the caller shows its own menu.
bool ShowShellContextMenu(const QString& file, QWidget* owner, const QPoint& point, bool& renameChosen,
                          int mode = 0, const QString& verb = QString());
bool ShowShellContextMenuForFiles(const QString& folder, const QStringList& fileNames, QWidget* owner,
                                  bool& renameChosen, int mode, const QPoint& point,
                                  const QString& verb = QString());

// The properties of files: name, folder, size, type and date of each.
class TFrmItemProperties : public QDialog {
    Q_OBJECT
public:
    TFrmItemProperties(const QStringList& paths, QWidget* parent);
};
