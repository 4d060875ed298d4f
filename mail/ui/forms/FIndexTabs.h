// The message list's operations on the frame's folder tabs: adding, reusing,
// closing and pinning tabs, the saved tab list, and the folder menus of the
// tab menu and the folder button.
#pragma once
#include <QString>
#include <functional>

class QMenu;
class TFolderTabBar;
class TtwMailbox;
class TtwMailboxes;

class TFolderTabs {
public:
    // lookup: a folder by relative path or name (the controller's GetMailbox).
    TFolderTabs(TFolderTabBar& bar, std::function<TtwMailbox*(const QString&)> lookup);

    void AddTab(TtwMailbox* folder, bool activate, bool reuse);
    void ChangeTabOwner(TtwMailbox* folder);
    void DeleteTab(TtwMailbox* folder);
    void DeleteTabs();
    // Every tab out, then a tab for In (not activated).
    void ClearTabs();
    void UpdateTabs();
    void UpdateMailboxItem() { UpdateTabs(); }
    // The tab of a folder, -1 when none.
    int GetTab(const TtwMailbox* folder) const;
    QString GetTabList() const;
    void SetTabList(const QString& commaText);
    void CloseAll(bool pinnedToo);
    void CloseAll1Click() { CloseAll(true); }
    void CloseOthers1Click() { CloseAll(false); }
    void MenuClosePageClick();
    void MenuPinClick();
    void UpdateSticky(const TtwMailbox* folder);

    // Fills a menu with one entry per local folder (a submenu for a folder
    // with sub-folders: itself, a separator, its children); folders bound to
    // a server are left out, and virtual ones when messages are to be filed.
    // An entry's tip is the folder's path. An empty tree leaves the menu.
    static void AddMailboxesMenu(QMenu& menu, const TtwMailboxes& tree, bool filing,
                                 const std::function<void(const QString& path)>& open);

    // "Pin This Tab" is checked.
    bool PinChecked = false;
    // The controller is loading: tab captions stay.
    std::function<bool()> Loading;

private:
    int AddNewTab(TtwMailbox* folder);
    TtwMailbox* ActiveFolder() const;

    TFolderTabBar& FBar;
    std::function<TtwMailbox*(const QString&)> FLookup;
};
