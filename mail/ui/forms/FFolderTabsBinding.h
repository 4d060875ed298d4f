// The frame's folder tabs over the message list: a folder opened in the list
// gets its tab (or the active tab takes it, unless pinned), the tab list is
// restored at the start and kept in the settings as it changes, and the tab
// menu closes, pins and opens folders in this or a new tab. It hears the
// store: a folder that goes takes its tab with it, a renamed one renames it.
// It lives as a child of the list pane.
#pragma once
#include "mail/model/CStoreObservers.h"
#include "mail/ui/forms/FIndexTabs.h"

#include <QObject>
#include <QPointer>
#include <QTabBar>
#include <functional>
#include <optional>

class QMenu;
class IMailFrame;
class QPoint;
class TFrmApp;
class TFrmMailboxes;
class TMailController;
class TMessageListPane;

class TFolderTabsBinding final : public QObject, private IStoreObserver {
public:
    TFolderTabsBinding(TFrmApp& frame, IMailFrame& mail, TMessageListPane& pane,
                       std::function<TMailController*()> controller);
    ~TFolderTabsBinding() override;

    TFolderTabs& Tabs() { return FTabs; }
    // The tabs of the listed folders (none: no tab), kept in the settings.
    void SetTabList(const QString& commaText);
    // The tab menu ("PopupTabs"), filled as it opens.
    QMenu* PopupTabs() const { return FMenu; }
    // The folder tree's opens choose their tab (a new one, or the current).
    void FollowFolderPane(TFrmMailboxes& pane);
    // The controller is going: nothing here reaches it or the store again.
    void Unhook();

private:
    void FolderOpened();
    void FillMenu();
    void OpenInTab(const QString& path, bool newTab);
    void KeepTabList();
    void ShowInTab(TtwMailbox* folder, bool newTab, bool reuse);

    void OnMailboxDeleted(TtwMailbox* mailbox) override;
    void RefreshMailboxCaption(TtwMailbox* mailbox) override;
    void RedrawTabs() override;
    // Tabs are not drawn while a mailbox is locked for a long change.
    void OnLockMailboxUpdates(TtwMailbox*) override;
    void OnUnlockMailboxUpdates(TtwMailbox*) override;

    TFrmApp& FFrame;
    IMailFrame& FMail;
    TMessageListPane& FPane;
    std::function<TMailController*()> FController;
    TFolderTabs FTabs;
    // The frame's tab bar may go before the list pane empties its list.
    QPointer<QTabBar> FBar;
    QMenu* FMenu;
    std::optional<TStoreSubscription> FStore;
    int FUpdateLocks = 0;
};
