// The frame's folder tabs over the message list: a folder opened in the list
// gets its tab (or the active tab takes it, unless pinned), the tab list is
// restored at the start and kept in the settings as it changes, and the tab
// menu closes, pins and opens folders in this or a new tab. It lives as a
// child of the list pane.
#pragma once
#include "mail/ui/forms/FIndexTabs.h"

#include <QObject>
#include <QPointer>
#include <QTabBar>
#include <functional>

class QMenu;
class IMailFrame;
class QPoint;
class TFrmApp;
class TMailController;
class TMessageListPane;

class TFolderTabsBinding final : public QObject {
public:
    TFolderTabsBinding(TFrmApp& frame, IMailFrame& mail, TMessageListPane& pane,
                       std::function<TMailController*()> controller);

    TFolderTabs& Tabs() { return FTabs; }
    // The tabs of the listed folders (none: no tab), kept in the settings.
    void SetTabList(const QString& commaText);
    // The tab menu ("PopupTabs"), filled as it opens.
    QMenu* PopupTabs() const { return FMenu; }

private:
    void FolderOpened();
    void FillMenu();
    void OpenInTab(const QString& path, bool newTab);
    void KeepTabList();

    TFrmApp& FFrame;
    IMailFrame& FMail;
    TMessageListPane& FPane;
    std::function<TMailController*()> FController;
    TFolderTabs FTabs;
    // The frame's tab bar may go before the list pane empties its list.
    QPointer<QTabBar> FBar;
    QMenu* FMenu;
};
