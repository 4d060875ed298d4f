// TFrmShortcuts, the pane of the "Shortcuts" side-bar section: the user's
// favourite folders and views, then six actions that create new items.
#pragma once
#include <QWidget>
#include <functional>

class QMenu;
class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;
class TFrmMain;
class TtwMailbox;

class TFrmShortcuts : public QWidget {
public:
    explicit TFrmShortcuts(TFrmMain& main, QWidget* parent = nullptr);

    QTreeWidget* Tree = nullptr;
    QMenu* Popup = nullptr;
    QAction* DeleteMenu = nullptr;

    // How entries find their folders: by path, and a system view by its kind.
    std::function<TtwMailbox*(const QString& path)> GetMailbox;
    std::function<TtwMailbox*(int kind)> GetSystemMailbox;
    // Actions 1 to 6 (appointment, task, contact, message, note, diary entry).
    std::function<void(int action)> OnAction;
    // A folder row was clicked: open it in a new tab.
    std::function<void(TtwMailbox*)> OnOpenFolder;

    void SetMailboxList(const QString& text);
    QString GetMailboxList() const;
    void AddMailboxToShortcuts(TtwMailbox* folder);
    void PerformAction(int action);
    void TreeItemSelectedChange(QTreeWidgetItem* row);
    // Drags over the tree (pos in the tree's viewport): folders from the
    // folder tree anywhere, messages over a folder's row that is not the one
    // the message list shows and that takes them or says why not.
    bool TreeDragOver(const QMimeData* data, const QPoint& pos) const;
    void TreeDragDrop(const QMimeData* data, const QPoint& pos, bool ctrl);
    // The folder the message list shows.
    std::function<TtwMailbox*()> ListedFolder;
    // The row under the pointer decides.
    void PopupPopup(const QPoint& pos);
    void DeleteMenuClick();

    TtwMailbox* FolderOf(const QTreeWidgetItem* row) const;
    int ActionOf(const QTreeWidgetItem* row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Changed();

    TFrmMain& FMain;
    bool FGuard = true;
    QTreeWidgetItem* FPopupRow = nullptr;
};
