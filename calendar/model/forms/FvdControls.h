// List, focus, cursor, menu and shell routines of the calendar family's windows.
#pragma once
#include <QCursor>
#include <QIcon>
#include <QString>
#include <functional>

class QAction;
class QComboBox;
class QListWidget;
class QMenu;
class QObject;
class QWidget;

void EnableControlTree(QWidget* control, bool enabled);
void SelectAllListItems(QListWidget* list);
// The selected items target lacks move there; the selected ones it had leave source.
void MoveSelectedItems(QListWidget* source, QListWidget* target);
void MoveListItem(QListWidget* list, int offset);
void SafeSetFocus(QWidget* control, bool makeVisible);
// The application's override cursor, put back by RestoreScreenCursor.
void SetScreenCursor(const QCursor& cursor);
void RestoreScreenCursor();
void FillCountryList(QComboBox* combo);
void FillDurationCombo(QComboBox* combo);
void ClearPopupMenu(QMenu* menu);
// A menu item added to parent (a menu, or an item with a submenu), owned by it.
QAction* CreateMenuItem(QObject* parent, const QString& caption, int imageIndex, std::function<void()> onClick);

struct TShellFileInfo {
    QString TypeName;
    QString DisplayName;
    QIcon Icon;
    QSize IconSize;
};
TShellFileInfo GetShellFileInfo(const QString& fileName, bool large);
