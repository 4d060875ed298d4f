// The folder tree pane's logic, over the rows of the window that shows the
// tree (IFolderPaneWindow): which row a command acts on, the one open road
// from a row to the message list or a view (OpenMailboxItem), and the folder
// commands: new, rename, delete, move, drops, mark all, properties.
//
// FMailboxes.cpp holds the open road, FMailboxesCommands.cpp the commands
// that change folders, FMailboxesDrops.cpp what a drop does.
#pragma once
#include <QString>
#include <functional>
#include <memory>

class IFolderPaneWindow;
class IFolderTreeRow;
class IFolderViews;
class IUiServices;
class IMailFrame;
class TMailController;
class TtwMailbox;
class TtwMailboxes;

// Which entries of the pane's context menu are enabled.
struct TFolderMenuState {
    bool Rename = false;
    bool Delete = false;
    bool NewFolder = false;
    bool NewSubfolder = false;
    bool Properties = false;
    bool MarkRead = false;
};

class TFrmMailboxes {
public:
    TFrmMailboxes(IMailFrame& main, TMailController& controller, IFolderPaneWindow& window);
    ~TFrmMailboxes();

    // What other subsystems do for the pane; each may stay unbound.
    std::unique_ptr<IFolderViews> Views;
    // Rewrites filter targets and account folders; true when one changed.
    std::function<bool(const QString& oldPath, const QString& newPath)> RenameMailboxReferences;
    // Appends a filing filter (incoming list: on "From", else on "To").
    std::function<void(bool incoming, const QString& address, bool copy, const QString& folderPath)> AddRawFilter;
    std::function<void(TtwMailbox*)> DisplayMailboxProperties;
    std::function<void(TtwMailbox*)> SearchMessages;
    // An IMAP root opened online fetches its folder list; the online
    // folders' listing unless replaced.
    std::function<void(TtwMailbox*)> GetOnlineFolders;
    // The folder tabs, told before the folder opens: a tab for it (activated,
    // reusing an unpinned one unless keep), or the current tab given to it
    // (its own tab when it has one). A deleted folder's tab closes on the
    // store's notice.
    std::function<void(TtwMailbox*, bool reuse)> AddTab;
    std::function<void(TtwMailbox*)> ChangeTabOwner;
    // After an open: the frame's enabling rules run again and its online
    // menus follow the shown folder (server-backed or not).
    std::function<void(bool serverBacked)> UpdateOnlineMenus;
    // The last folder an open asked for.
    TtwMailbox* LastRequested = nullptr;
    // The row under the mouse at the last click or context-menu request.
    IFolderTreeRow* ClickedRow = nullptr;

    // --- Rows (FMailboxes.cpp) ---
    static TtwMailbox* GetMailbox(const IFolderTreeRow* row);
    static QString GetRelPath(const IFolderTreeRow* row);
    // The row holds a folder of messages other than the one the list shows
    // (the list shows a search's results while the tree still marks In).
    bool ListShowsAnotherThan(const IFolderTreeRow* row) const;
    // The clicked row (consumed unless peek), else the selected row, else In's.
    IFolderTreeRow* GetSelectedNode(bool peek = false);
    // The new-mail mark of the row's folder and of every ancestor that has one.
    static void UnTagMailbox(IFolderTreeRow* row);
    void RevealFolder();
    static void ExpandToReveal(TtwMailbox* mailbox);
    void Refresh1Click();

    // --- Opening (FMailboxes.cpp) ---
    // The selected row opened: a folder in the list or its view, a group
    // row expanded. Nothing while the program loads.
    void SelectMailboxItem();
    void OpenMailboxItem(TtwMailbox* mailbox, bool inTab, bool keepTabs);
    void MenuCurrentTabClick();
    void MenuNewTabClick();

    // --- Commands (FMailboxesCommands.cpp) ---
    TFolderMenuState PopupPopup();
    void BtnNewMailboxClick();
    void BtnNewFolderClick();
    IFolderTreeRow* CreateNewMailbox(IFolderTreeRow* row, IFolderTreeRow* parentRow, QString name);
    IFolderTreeRow* CreateNewFolder(IFolderTreeRow* row, const QString& name);
    TtwMailbox* CreateMailbox(TtwMailbox* parent, const QString& name);
    // None for an empty path or one with an empty, "." or ".." component or
    // any other invalid file name.
    TtwMailbox* CreateMailboxFromPath(const QString& path);
    // A name none of the row's siblings has (whole trailing number counted up).
    QString FindUniqueName(const IFolderTreeRow* row, QString name) const;
    // The characters no folder name may hold, then a plain file name.
    static QString RemoveIllegals(const QString& name);
    void Rename1Click();
    void RenameMailbox(IFolderTreeRow* row, const QString& newName);
    void BtnDeleteClick();
    // False when the user cancelled.
    bool DeleteNode(IFolderTreeRow* row);
    void MenuMarkReadClick(bool unread);
    void MenuSearchClick();
    void Properties1Click();
    // Trash, the search results and Junk Mail emptied, without a question.
    void EmptyTrash1Click();
    void EmptyFoundMailbox1Click();
    void EmptyJunkMailbox1Click();

    // --- Drops (FMailboxesDrops.cpp) ---
    bool CanDropFolder(TtwMailbox* dragged, const IFolderTreeRow* target) const;
    static bool CanDropMessages(const IFolderTreeRow* target);
    // Messages may be stored into it: a local or IMAP folder, not a view.
    static bool TakesMessages(const TtwMailbox& mailbox);
    void DropFolder(TtwMailbox* dragged, IFolderTreeRow* target);
    void DropMessages(IFolderTreeRow* target, bool ctrl);
    // A contact dropped on a row (none: the empty space below the tree).
    void DropContact(IFolderTreeRow* target, const QString& folderName, const QString& address);
    void MakeFilter(const QString& folderName, const QString& folderPath, const QString& address);

private:
    class TBusy;
    TtwMailboxes& LocalTree() const;
    TtwMailbox* InMailbox() const;
    IFolderTreeRow* ParentRowOf(const IFolderTreeRow* row) const;
    void Dispatch(TtwMailbox* mailbox, bool inTab, bool keepTabs);
    void MarkOpened(TtwMailbox* mailbox);
    bool AskName(QString& name);
    void RenamedReferences(const QString& oldPath, const QString& newPath, const QString& what);
    void RemoveFolder(TtwMailbox* mailbox);
    bool ParentTakesFolders(const TtwMailbox* mailbox) const;
    IFolderTreeRow* TopLevelRowOf(const TtwMailbox* mailbox) const;
    void EmptyMailbox(int mailboxType);

    IMailFrame& FMain;
    IUiServices& FUi;
    TMailController& FController;
    IFolderPaneWindow& FWindow;
};
